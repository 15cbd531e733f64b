/*
 * Converts audio records and commands to and from the JSON objects the IPC channel carries. The
 * encoders build message objects, and EncodeAudioValues packs int32 values as little-endian bytes
 * before EncodeAudioRecord base64-encodes them. The decoders check the type string first and
 * return nothing on any mismatch. AudioValues turns decoded bytes back into int32 values, up to a
 * limit the caller gives.
 */
#include "app_channel/audio_records.h"

#include <QJsonValue>
#include <QtEndian>
#include <cmath>

namespace rerov::ipc {

namespace {

const QString kType = QStringLiteral("type");
const QString kId = QStringLiteral("id");
const QString kData = QStringLiteral("data");
const QString kCommand = QStringLiteral("command");
const QString kValue = QStringLiteral("value");

// A JSON number that is a whole int, or nothing.
std::optional<int> WholeNumber(const QJsonValue& value) {
    // Only JSON numbers pass: 3.0 gives 3, while 3.5, NaN, 1e10 or the string "3" give nothing.
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < -2147483648.0 ||
        number > 2147483647.0) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

}  // namespace

QJsonObject EncodeAudioRecord(int id, const QByteArray& data) {
    QJsonObject message;
    message.insert(kType, QLatin1String(kAudioRecord));
    message.insert(kId, id);
    message.insert(kData, QString::fromLatin1(data.toBase64()));
    return message;
}

QJsonObject EncodeAudioValues(int id, const std::vector<int32_t>& values) {
    // Each value takes four bytes, so {1, 256} becomes 01 00 00 00 00 01 00 00.
    QByteArray data(static_cast<qsizetype>(values.size() * sizeof(int32_t)), '\0');
    for (size_t i = 0; i < values.size(); ++i) {
        qToLittleEndian(values[i], data.data() + i * sizeof(int32_t));
    }
    return EncodeAudioRecord(id, data);
}

std::optional<AudioRecord> DecodeAudioRecord(const QJsonObject& message) {
    if (message.value(kType).toString() != QLatin1String(kAudioRecord)) return std::nullopt;
    const std::optional<int> id = WholeNumber(message.value(kId));
    const QJsonValue data = message.value(kData);
    // The id is not compared with the known record identifiers; callers decide what an unknown id
    // means.
    if (!id || !data.isString()) return std::nullopt;
    // AbortOnBase64DecodingErrors makes malformed base64 a decoding failure, so the message yields
    // nothing.
    const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return AudioRecord{*id, *decoded};
}

std::vector<int32_t> AudioValues(const QByteArray& data, int limit) {
    const qsizetype whole = data.size() / qsizetype(sizeof(int32_t));
    // Whole values bound the count: 10 bytes with a limit of 500 give 2 values and drop the last 2
    // bytes, and a negative limit gives none.
    const qsizetype count = std::min<qsizetype>(whole, std::max(limit, 0));
    std::vector<int32_t> values(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        values[static_cast<size_t>(i)] =
            qFromLittleEndian<int32_t>(data.constData() + i * qsizetype(sizeof(int32_t)));
    }
    return values;
}

QJsonObject EncodeAudioCommand(AudioCommand command, int value) {
    QJsonObject message;
    message.insert(kType, QLatin1String(kAudioCommand));
    message.insert(kCommand, static_cast<int>(command));
    message.insert(kValue, value);
    return message;
}

std::optional<AudioCommandMessage> DecodeAudioCommand(const QJsonObject& message) {
    if (message.value(kType).toString() != QLatin1String(kAudioCommand)) return std::nullopt;
    const std::optional<int> command = WholeNumber(message.value(kCommand));
    // Command 9 or -1 is refused, so the cast below only ever sees the enumerators 0 to 8.
    if (!command || *command < 0 || *command >= kAudioCommandCount) return std::nullopt;
    const std::optional<int> value = WholeNumber(message.value(kValue));
    // A missing or non-whole value becomes 0 instead of refusing the command.
    return AudioCommandMessage{static_cast<AudioCommand>(*command), value.value_or(0)};
}

}  // namespace rerov::ipc

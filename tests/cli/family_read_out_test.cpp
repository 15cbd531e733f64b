// Every family's read-out shows its lighting alike: `rerovctl FAMILY read --json` run on the
// simulated device of each family the program describes gives a "lighting" object with the
// same fields of the same types (a family may add its own numbers), the text read-out's
// lighting line carries the same values in the same order, and the onboard profile and the
// power status (where the family shows one) are there alike.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "device_link/family_description.h"
#include "devices/lighting_record.h"
#include "rerovctl_run.h"

namespace rerov::test {
namespace {

struct FamilyReadOut {
    QJsonObject json;
    QString text;
};

FamilyReadOut ReadOutOf(const FamilyDescription& family) {
    QTemporaryDir home;
    EXPECT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.path());
    const QString name = QString::fromLatin1(family.commandName);
    const QStringList arguments{"--simulate=" + name, name, "read"};
    FamilyReadOut readOut;
    readOut.json = JsonOf(RunRerovctl(QStringList(arguments) << "--json", environment));
    const RunOutcome text = RunRerovctl(arguments, environment);
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    readOut.text = text.out;
    return readOut;
}

// The type of every field of an object.
std::map<std::string, QJsonValue::Type> ShapeOf(const QJsonObject& object) {
    std::map<std::string, QJsonValue::Type> shape;
    for (auto it = object.begin(); it != object.end(); ++it)
        shape[it.key().toStdString()] = it.value().type();
    return shape;
}

TEST(FamilyReadOut, EveryFamilyShowsItsLightingAlike) {
    std::map<std::string, std::map<std::string, QJsonValue::Type>> shapes;
    for (const FamilyDescription& family : FamilyDescriptions()) {
        SCOPED_TRACE(family.commandName);
        const FamilyReadOut readOut = ReadOutOf(family);
        ASSERT_TRUE(readOut.json.value("lighting").isObject());
        const QJsonObject lighting = readOut.json.value("lighting").toObject();
        shapes[family.commandName] = ShapeOf(lighting);

        // Levels, not the bytes a device stores for them.
        for (const char* level : {"brightness", "speed"}) {
            const int value = lighting.value(QLatin1String(level)).toInt(-1);
            EXPECT_TRUE(value >= 0 && value <= kMaxLightLevel) << level << " " << value;
        }
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{6}$")
                        .match(lighting.value("color").toString())
                        .hasMatch())
            << lighting.value("color").toString().toStdString();

        // The text line: the same values, in the order every family prints them.
        QString head = QStringLiteral("lighting:");
        for (const char* field : {"mode", "brightness", "speed", "direction", "multicolor"}) {
            head += QStringLiteral(" %1 %2")
                        .arg(QLatin1String(field))
                        .arg(lighting.value(QLatin1String(field)).toInt(-1));
        }
        head += " color " + lighting.value("color").toString();
        EXPECT_TRUE(readOut.text.contains("\n" + head))
            << "no \"" << head.toStdString() << "\" in:\n"
            << readOut.text.toStdString();

        // The onboard profile, shown alike.
        ASSERT_TRUE(readOut.json.value("onboardProfile").isDouble());
        EXPECT_TRUE(readOut.text.contains(QStringLiteral("onboard profile: %1\n")
                                              .arg(readOut.json.value("onboardProfile").toInt())));
        // The power status where the family shows one.
        EXPECT_EQ(readOut.json.contains("power"), family.HasPowerDisplay());
        EXPECT_EQ(readOut.text.contains("\npower: battery "), family.HasPowerDisplay());
    }

    // The fields every family has are the shared ones, of one type each; what a family adds
    // beyond them is a number.
    std::map<std::string, QJsonValue::Type> shared = shapes.begin()->second;
    for (const auto& [name, shape] : shapes) {
        std::erase_if(shared, [&](const auto& field) {
            const auto found = shape.find(field.first);
            return found == shape.end() || found->second != field.second;
        });
    }
    const std::map<std::string, QJsonValue::Type> expected{
        {"mode", QJsonValue::Double},       {"brightness", QJsonValue::Double},
        {"speed", QJsonValue::Double},      {"direction", QJsonValue::Double},
        {"multicolor", QJsonValue::Double}, {"color", QJsonValue::String},
    };
    EXPECT_EQ(shared, expected);
    for (const auto& [name, shape] : shapes) {
        for (const auto& [field, type] : shape) {
            if (!expected.contains(field)) {
                EXPECT_EQ(type, QJsonValue::Double) << name << " " << field;
            }
        }
    }
}

}  // namespace
}  // namespace rerov::test

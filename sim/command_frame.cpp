/*
 * Reads and builds the device side of command reports. ReadRequest splits a request into command,
 * length, offset and payload. StartReply copies the request's header into a zeroed reply, and
 * SealReply stores the checksum last, so any payload must be placed between those two calls.
 * ReadFromArea and WriteToArea check bounds before they touch memory and answer a refusal with a
 * status reply that carries no data.
 */
#include "sim/command_frame.h"

#include <cstring>

namespace rerov::sim {

RequestFields ReadRequest(const Frame& request) {
    RequestFields fields;
    fields.command = request[kReportCommandOffset];
    fields.length = request[kReportLengthOffset];
    // The offset is little-endian: bytes 0x10 then 0x02 give 0x0210, which is 528.
    fields.offset = static_cast<uint16_t>(request[kReportDataOffsetOffset] |
                                          (request[kReportDataOffsetOffset + 1] << 8));
    fields.payload = request.data() + kReportPayloadOffset;
    return fields;
}

bool ChecksumMatches(const Frame& request) {
    const uint16_t stored = static_cast<uint16_t>(request[kReportChecksumOffset] |
                                                  (request[kReportChecksumOffset + 1] << 8));
    return stored == ComputeReportChecksum(request.data());
}

Frame StartReply(const Frame& request, uint8_t status) {
    Frame reply{};
    reply[0] = kCommandReportId;
    // Copies every byte from the command up to the status, so the reply echoes the request's
    // command, length and offset.
    for (size_t i = kReportCommandOffset; i < kReportStatusOffset; ++i) reply[i] = request[i];
    reply[kReportStatusOffset] = status;
    return reply;
}

void SealReply(Frame* reply) {
    const uint16_t checksum = ComputeReportChecksum(reply->data());
    (*reply)[kReportChecksumOffset] = static_cast<uint8_t>(checksum & 0xFF);
    (*reply)[kReportChecksumOffset + 1] = static_cast<uint8_t>(checksum >> 8);
}

Frame StatusReply(const Frame& request, uint8_t status) {
    Frame reply = StartReply(request, status);
    SealReply(&reply);
    return reply;
}

bool FitsLink(const Frame& request, ModelLink link) {
    const RequestFields fields = ReadRequest(request);
    if (link == ModelLink::Cable || fields.command == kCmdWriteShootData) {
        return fields.length <= kMaxReportPayload;
    }
    return fields.length <= kReceiverChunkSize;
}

namespace {

bool InsideArea(const RequestFields& fields, size_t size) {
    // The sum is taken in size_t so it cannot wrap: offset 65535 with length 8 gives 65543, which
    // lies past the area and is refused. The first test also keeps the copy within the payload
    // bytes of a frame.
    return fields.length <= kMaxReportPayload && size_t{fields.offset} + fields.length <= size;
}

}  // namespace

Frame ReadFromArea(const Frame& request, const uint8_t* memory, size_t size) {
    const RequestFields fields = ReadRequest(request);
    if (!InsideArea(fields, size)) return StatusReply(request, kStatusRefused);
    Frame reply = StartReply(request, kStatusOk);
    // The reply starts zeroed, so payload bytes past the copied length stay 0 when the checksum is
    // computed.
    std::memcpy(reply.data() + kReportPayloadOffset, memory + fields.offset, fields.length);
    SealReply(&reply);
    return reply;
}

Frame WriteToArea(const Frame& request, uint8_t* memory, size_t size) {
    const RequestFields fields = ReadRequest(request);
    if (!InsideArea(fields, size)) return StatusReply(request, kStatusRefused);
    std::memcpy(memory + fields.offset, fields.payload, fields.length);
    return StatusReply(request, kStatusOk);
}

}  // namespace rerov::sim

/*
 * Serializes an AnmFile into the engine's binary layout. Every record and frame info is validated
 * before anything is written. The offsets of the blob's sections are then computed: the count and
 * pointer, the records, the infos and the frame arrays. Finally a zero-filled buffer is filled
 * with little-endian 32-bit fields. Pointers inside the blob are written as base plus blob offset,
 * and the header ahead of the blob holds the magic, the base and the blob size.
 */
#include "tools/anm/anm_writer.h"

#include <cstdint>
#include <cstring>

namespace AnmTool {

namespace {

bool SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// Writes value low byte first into out[at..at+3], which the caller must already have sized;
// 0x12345678 becomes 78 56 34 12.
void PutInt(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

bool CheckName(const std::string& name, const char* what, std::string* error)
{
    // Rejecting sizes that reach kAnmNameField leaves at least one zero byte at the end of the
    // zero-filled field.
    if (name.size() >= kAnmNameField)
        return SetError(error, std::string(what) + " \"" + name + "\" is longer than 63 bytes");
    // An inside NUL could not be told apart from the field's zero padding.
    if (name.find('\0') != std::string::npos)
        return SetError(error, std::string(what) + " holds a NUL byte");
    return true;
}

}  // namespace

bool EncodeAnm(const AnmFile& file, std::string* bytes, std::string* error)
{
    // All checks run before the buffer is built, so *bytes is untouched on every failure.
    for (const AnmRecord& record : file.records) {
        if (!CheckName(record.image, "image name", error) || !CheckName(record.name, "animation name", error))
            return false;
        if (record.info < 0 || static_cast<std::size_t>(record.info) >= file.infos.size())
            return SetError(error, "record \"" + record.name + "\" has no frame info");
    }
    // Summed in 64 bits so that a huge frame total cannot wrap before the size check below.
    std::uint64_t frameCount = 0;
    for (const AnmFrameInfo& info : file.infos) {
        if (info.mode < kAnmLoop || info.mode > kAnmOnceBackward)
            return SetError(error, "unknown play mode " + std::to_string(info.mode));
        if (info.fps < 0)
            return SetError(error, "negative frame rate " + std::to_string(info.fps));
        for (const AnmFrame& frame : info.frames) {
            if (frame.w < 0 || frame.h < 0)
                return SetError(error, "frame of negative size " + std::to_string(frame.w) + " x " +
                                           std::to_string(frame.h));
        }
        frameCount += info.frames.size();
    }

    // Records begin 8 bytes into the blob, after the record count and the records' address written
    // below.
    const std::uint64_t recordsAt = 8;
    const std::uint64_t infosAt = recordsAt + kAnmRecordSize * file.records.size();
    const std::uint64_t framesAt = infosAt + kAnmFrameInfoSize * file.infos.size();
    const std::uint64_t blobSize = framesAt + kAnmFrameSize * frameCount;
    // Written as a subtraction so nothing overflows; with base 0x10000000 the blob may hold up to
    // 0xEFFFFFFF bytes.
    if (blobSize > std::uint64_t{0xFFFFFFFF} - file.base)
        return SetError(error, "the animations do not fit 32-bit addresses above the base");

    std::string out(kAnmHeaderSize + blobSize, '\0');
    PutInt(out, 0, kAnmMagic);
    PutInt(out, 4, file.base);
    PutInt(out, 8, static_cast<std::uint32_t>(blobSize));
    // Turns a blob offset into the stored pointer: with base 0x10000000, recordsAt 8 becomes
    // 0x10000008.
    const auto address = [&](std::uint64_t offset) { return static_cast<std::uint32_t>(file.base + offset); };
    const std::size_t blob = kAnmHeaderSize;
    PutInt(out, blob, static_cast<std::uint32_t>(file.records.size()));
    PutInt(out, blob + 4, address(recordsAt));

    // at counts from the start of out, header included, while recordsAt, infosAt and framesAt
    // count from the blob's start.
    std::size_t at = blob + recordsAt;
    for (const AnmRecord& record : file.records) {
        std::memcpy(&out[at], record.image.data(), record.image.size());
        std::memcpy(&out[at + 68], record.name.data(), record.name.size());
        PutInt(out, at + 132, static_cast<std::uint32_t>(record.mirrorWidth));
        // Records point at their info by index, so records sharing an info share one stored info.
        PutInt(out, at + 136, address(infosAt + kAnmFrameInfoSize * static_cast<std::uint64_t>(record.info)));
        at += kAnmRecordSize;
    }
    // After the record loop, at already sits at blob + infosAt, where the infos continue.
    std::uint64_t nextFrame = framesAt;
    for (const AnmFrameInfo& info : file.infos) {
        // The first eight bytes of each info are left as zeros.
        PutInt(out, at + 8, static_cast<std::uint32_t>(info.mode));
        PutInt(out, at + 12, static_cast<std::uint32_t>(info.fps));
        PutInt(out, at + 16, static_cast<std::uint32_t>(info.frames.size()));
        PutInt(out, at + 20, address(nextFrame));
        std::size_t frameAt = blob + static_cast<std::size_t>(nextFrame);
        for (const AnmFrame& frame : info.frames) {
            // A mirrored frame is stored with its width negated (one of no width shows nothing either way).
            const std::int32_t width = frame.mirrored ? -frame.w : frame.w;
            // Six 4-byte fields per frame in this order; negative values go in as their
            // two's-complement bits.
            const std::int32_t fields[] = {frame.x, frame.y, width, frame.h, frame.dx, frame.dy};
            for (std::int32_t field : fields) {
                PutInt(out, frameAt, static_cast<std::uint32_t>(field));
                frameAt += 4;
            }
        }
        nextFrame += kAnmFrameSize * info.frames.size();
        at += kAnmFrameInfoSize;
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace AnmTool

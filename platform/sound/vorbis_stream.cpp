/*
 * Decodes an Ogg Vorbis file held in memory while it plays. The decoder reads the shared bytes
 * through callbacks that keep a per-stream position, and each block it decodes goes into an SDL
 * audio stream that converts it to 16-bit stereo at the device's rate. Fill drains that converter
 * and calls Decode when it runs dry. At the file's end Fill either seeks back to the first sample
 * or flushes the converter and marks the stream ended.
 */
#include "platform/sound/vorbis_stream.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace plat {

// The decoder reads the file out of memory.
struct VorbisStreamReader {
    static size_t Read(void* to, size_t size, size_t count, void* source) {
        auto* s = static_cast<VorbisStream*>(source);
        const size_t left = s->bytes_->size() - s->position_;
        // Only whole items are copied: with size 4, count 10 and 6 bytes left, 4 bytes are copied
        // and 1 is returned.
        const size_t bytes = size == 0 ? 0 : std::min(left, size * count) / size * size;
        std::memcpy(to, s->bytes_->data() + s->position_, bytes);
        s->position_ += bytes;
        return size == 0 ? 0 : bytes / size;
    }
    // A target before the start or past the end returns -1 and leaves the position as it was;
    // exactly the end is allowed.
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        auto* s = static_cast<VorbisStream*>(source);
        const int64_t size = static_cast<int64_t>(s->bytes_->size());
        const int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? static_cast<int64_t>(s->position_) : size);
        const int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        s->position_ = static_cast<size_t>(to);
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<VorbisStream*>(source)->position_); }
};

namespace {

// There is no close callback, since the bytes belong to the stream's shared pointer and not to the
// decoder.
constexpr ov_callbacks kCallbacks = {VorbisStreamReader::Read, VorbisStreamReader::Seek, nullptr,
                                     VorbisStreamReader::Tell};

}  // namespace

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const std::string> bytes, int deviceRate,
                                                 bool loop) {
    if (!bytes || deviceRate <= 0) return nullptr;
    std::unique_ptr<VorbisStream> s(new VorbisStream());
    s->loop_ = loop;
    s->bytes_ = std::move(bytes);
    s->file_ = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(s.get(), s->file_.get(), nullptr, 0, kCallbacks) != 0) return nullptr;
    // Set only after a successful open, so the destructor clears only a file that was opened.
    s->fileOpen_ = true;
    const vorbis_info* info = ov_info(s->file_.get(), -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 4000 || info->rate > 192000) return nullptr;
    // The input format matches what Decode asks ov_read for: signed 16-bit words in native byte
    // order, at the file's own channels and rate.
    s->convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                                     AUDIO_S16SYS, 2, deviceRate);
    if (!s->convert_) return nullptr;
    return s;
}

VorbisStream::~VorbisStream() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (fileOpen_) ov_clear(file_.get());
}

bool VorbisStream::Decode() {
    char pcm[4096];
    // Up to 64 holes in a row are skipped; after that the file ends.
    for (int holes = 0; holes < 64; ++holes) {
        int section = 0;
        const long got = ov_read(file_.get(), pcm, sizeof pcm, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        // False when the converter refuses the data, which ends the file like a decode error.
        if (got > 0) return SDL_AudioStreamPut(convert_, pcm, static_cast<int>(got)) == 0;
        // A gap in the data is passed over; the end, and any other error, end the file.
        if (got != OV_HOLE) return false;
    }
    return false;
}

void VorbisStream::Fill(uint8_t* out, int length) {
    int have = 0;
    // Without this flag, a file that yields no audio after seeking back to 0 would loop forever; a
    // second end with no output in between ends the stream.
    bool restarted = false;
    while (have < length && !Ended()) {
        const int got = SDL_AudioStreamGet(convert_, out + have, length - have);
        if (got > 0) {
            have += got;
            restarted = false;
            continue;
        }
        if (Decode()) continue;
        // At the end: from the first sample again (unless the file gave nothing since the last start), or the
        // converter's last frames and then silence.
        if (loop_ && !restarted && ov_pcm_seek(file_.get(), 0) == 0) {
            restarted = true;
            continue;
        }
        // Pushes out the frames the converter still holds, so the file's last samples are played.
        SDL_AudioStreamFlush(convert_);
        while (have < length) {
            const int last = SDL_AudioStreamGet(convert_, out + have, length - have);
            if (last <= 0) break;
            have += last;
        }
        // The release store pairs with the acquire load in Ended, which other threads may call.
        ended_.store(true, std::memory_order_release);
    }
    // Zero bytes are silence in signed 16-bit samples.
    std::memset(out + have, 0, static_cast<size_t>(length - have));
}

}  // namespace plat

/*
 * Decodes Ogg Vorbis from a block of memory by giving libvorbisfile callbacks that act as a file
 * over it. A stream is opened and checked once, and its rate, channel count and length are kept
 * for the reader's life. After that, seek and read move one shared decode position, so each read
 * carries on where the last ended. Output is interleaved stereo floats whatever the source's
 * channel count.
 */
#include "engine/audio/ogg_reader.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quenlark::engine {

// The library keeps this object's address as its data source, so it lives on the heap and stays
// put while the reader's pointer is handed around.
struct OggReader::Impl {
    OggVorbis_File file{};
    bool is_open = false;
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    static size_t read_cb(void* out, size_t item, size_t count, void* self) {
        auto* m = static_cast<Impl*>(self);
        if (item == 0) return 0;
        // Whole items are copied: with 10 bytes left and 4-byte items, a request for 5 gives 2 and
        // moves pos by 8. At the end it gives 0, which reads as end of file.
        const size_t want = std::min(count, (m->size - m->pos) / item);
        std::memcpy(out, m->data + m->pos, want * item);
        m->pos += want * item;
        return want;
    }
    static int seek_cb(void* self, ogg_int64_t offset, int whence) {
        auto* m = static_cast<Impl*>(self);
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(m->pos);
        if (whence == SEEK_END) base = static_cast<int64_t>(m->size);
        const int64_t to = base + offset;
        // The position just past the last byte is valid, as seeking to the end needs it; a refused
        // seek leaves pos as it was.
        if (to < 0 || to > static_cast<int64_t>(m->size)) return -1;
        m->pos = static_cast<size_t>(to);
        return 0;
    }
    static long tell_cb(void* self) { return static_cast<long>(static_cast<Impl*>(self)->pos); }
};

OggReader::OggReader() : impl_(std::make_unique<Impl>()) {}

OggReader::~OggReader() {
    if (impl_->is_open) ov_clear(&impl_->file);
}

Result<std::unique_ptr<OggReader>> OggReader::open(std::string_view bytes) {
    using R = Result<std::unique_ptr<OggReader>>;
    std::unique_ptr<OggReader> reader(new OggReader());
    Impl& m = *reader->impl_;
    m.data = bytes.data();
    m.size = bytes.size();
    const ov_callbacks callbacks{&Impl::read_cb, &Impl::seek_cb, nullptr, &Impl::tell_cb};
    if (ov_open_callbacks(&m, &m.file, nullptr, 0, callbacks) != 0) return R::failure("bad_ogg");
    // Set once the open has succeeded, so the destructor clears the file on the later failure
    // returns but not after a failed open.
    m.is_open = true;
    const vorbis_info* info = ov_info(&m.file, -1);
    if (info == nullptr || ov_seekable(&m.file) == 0) return R::failure("bad_ogg");
    if (info->channels < 1) return R::failure("bad_ogg");
    if (info->channels > 2) return R::failure("unsupported_channels");
    if (info->rate < 1000 || info->rate > 384000) return R::failure("bad_rate");
    // Links are compared with the first because read and the stored rate assume one format
    // throughout.
    for (long link = 1; link < ov_streams(&m.file); ++link) {
        const vorbis_info* other = ov_info(&m.file, static_cast<int>(link));
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate) {
            return R::failure("unsupported_ogg");
        }
    }
    const ogg_int64_t total = ov_pcm_total(&m.file, -1);
    if (total < 0) return R::failure("bad_ogg");
    reader->rate_ = static_cast<int>(info->rate);
    reader->channels_ = info->channels;
    reader->frames_ = total;
    return R::success(std::move(reader));
}

bool OggReader::seek(int64_t frame) { return ov_pcm_seek(&impl_->file, std::clamp<int64_t>(frame, 0, frames_)) == 0; }

int OggReader::read(float* stereo, int max_frames) {
    int done = 0;
    while (done < max_frames) {
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&impl_->file, &pcm, max_frames - done, &link);
        if (n == OV_HOLE) continue;  // a gap in the data: skip it and go on
        // Frames already decoded are handed over before an error is reported; -1 means nothing was
        // written.
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        const float* left = pcm[0];
        const float* right = channels_ == 2 ? pcm[1] : pcm[0];
        for (long i = 0; i < n; ++i) {
            // Vorbis can overshoot slightly; non-finite values only come from damaged packets.
            const float l = left[i], r = right[i];
            // With done = 100 and i = 5, the pair lands at 210 and 211, after the frames of
            // earlier passes.
            stereo[2 * (done + i)] = std::isfinite(l) ? l : 0.0f;
            stereo[2 * (done + i) + 1] = std::isfinite(r) ? r : 0.0f;
        }
        done += static_cast<int>(n);
    }
    return done;
}

}  // namespace quenlark::engine

// H.264 in MP4 and VP9 in WebM: RGB pictures to yuv420p through swscale,
// encoded by libx264 or libvpx, muxed through an AVIOContext whose writes
// and seeks go to the AtomicFile.
#include "video/VideoEncoder.h"

#include "video/AtomicFileIo.h"
#include "video/EncoderFailure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

namespace kvx::video {
namespace {

// Options as FFmpeg takes them; freed with the object.
class Options {
public:
    Options() = default;
    ~Options() { av_dict_free(&m_dictionary); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    void set(const char* key, const std::string& value) { av_dict_set(&m_dictionary, key, value.c_str(), 0); }
    AVDictionary** get() { return &m_dictionary; }

private:
    AVDictionary* m_dictionary = nullptr;
};

struct Codec {
    const char* container;
    const char* encoder;
    bool evenSides; // H.264's yuv420p has no odd widths or heights; VP9's has
};

Codec codecOf(VideoFormat format)
{
    if (format == VideoFormat::Mp4) {
        return {"mp4", "libx264", true};
    }
    return {"webm", "libvpx-vp9", false};
}

// Line drawings with flat grounds: good quality at a speed that keeps up
// with drawing (a 1280 x 640 frame in a few milliseconds on two cores).
void chooseQuality(VideoFormat format, Options& options, AVCodecContext& codec)
{
    if (format == VideoFormat::Mp4) {
        options.set("preset", "veryfast");
        options.set("crf", "20");
        // Two frame threads and a short look-ahead hold fewer pictures (a
        // fifth less memory at 1280 x 640) at the same speed and file size;
        // B-frames cost a quarter of the encoder's time, which frames drawn
        // on both cores cannot spare.
        options.set("x264-params", "threads=2:rc-lookahead=3:sync-lookahead=0:bframes=0");
        return;
    }
    // Constant quality; the real-time deadline at a high speed setting, with
    // rows of a frame encoded in parallel.
    codec.bit_rate = 0;
    options.set("crf", "32");
    options.set("deadline", "realtime");
    options.set("cpu-used", "8");
    options.set("row-mt", "1");
    options.set("tile-columns", "2");
}

class VideoEncoder final : public AnimationWriter {
public:
    VideoEncoder(AtomicFile file, VideoFormat format, const VideoSettings& settings)
        : m_file(std::move(file))
        , m_format(format)
        , m_settings(settings)
    {
    }
    ~VideoEncoder() override { abandon(); }
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    Result<void> start();
    Result<void> write(const VideoFrame& frame) override;
    Result<void> finish() override;
    void abandon() override;
    std::uint64_t framesWritten() const override { return m_frames; }

private:
    Result<void> fail(int error);
    Result<void> startCodec(const Codec& codec);
    Result<void> startMuxer();
    Result<void> startScaler();
    Result<void> encode(const AVFrame* frame); // nullptr drains
    void release();

    AtomicFile m_file;
    VideoFormat m_format;
    VideoSettings m_settings;
    int m_encodedWidth = 0;
    int m_encodedHeight = 0;
    AVCodecContext* m_codec = nullptr;
    AVFormatContext* m_muxer = nullptr;
    AtomicFileIo m_io;
    AVStream* m_stream = nullptr;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_picture = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<std::uint32_t> m_padded; // an odd-sized frame with its last column and row repeated
    std::uint64_t m_frames = 0;
    bool m_open = false;
    std::string m_failure; // why the animation stopped, if it failed
};

Result<void> VideoEncoder::fail(int error)
{
    m_failure = writeFailure(m_file, ffmpegReason(error));
    abandon();
    return failure(m_failure);
}

Result<void> VideoEncoder::start()
{
    const Codec codec = codecOf(m_format);
    // yuv420p halves the colour planes: for H.264 an odd side is rounded up
    // to even and the frame's last column or row repeated into the extra one
    // (the decoder shows the even size; the repeated line is hardly seen).
    m_encodedWidth = codec.evenSides ? (m_settings.width + 1) / 2 * 2 : m_settings.width;
    m_encodedHeight = codec.evenSides ? (m_settings.height + 1) / 2 * 2 : m_settings.height;
    m_open = true;
    if (Result<void> started = startCodec(codec); !started) {
        return started;
    }
    if (Result<void> started = startMuxer(); !started) {
        return started;
    }
    return startScaler();
}

Result<void> VideoEncoder::startCodec(const Codec& codec)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    if (encoder == nullptr) {
        abandon();
        return failure("Cannot write " + m_file.targetPath() + ": FFmpeg's libraries have no " + codec.encoder
            + " encoder");
    }
    m_codec = avcodec_alloc_context3(encoder);
    m_packet = av_packet_alloc();
    if (m_codec == nullptr || m_packet == nullptr) {
        return fail(AVERROR(ENOMEM));
    }
    m_codec->width = m_encodedWidth;
    m_codec->height = m_encodedHeight;
    m_codec->time_base = AVRational{1, m_settings.framesPerSecond};
    m_codec->framerate = AVRational{m_settings.framesPerSecond, 1};
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame every 5 seconds, so that players can seek.
    m_codec->gop_size = std::min(5 * m_settings.framesPerSecond, 250);
    m_codec->thread_count = 0; // as many as the machine has
    m_codec->color_range = AVCOL_RANGE_MPEG;
    m_codec->colorspace = AVCOL_SPC_BT709;
    m_codec->color_primaries = AVCOL_PRI_BT709;
    m_codec->color_trc = AVCOL_TRC_BT709;
    Options options;
    chooseQuality(m_format, options, *m_codec);
    m_muxer = nullptr;
    const int allocated = avformat_alloc_output_context2(&m_muxer, nullptr, codec.container, nullptr);
    if (allocated < 0 || m_muxer == nullptr) {
        return fail(allocated < 0 ? allocated : AVERROR(ENOMEM));
    }
    if ((m_muxer->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (const int opened = avcodec_open2(m_codec, encoder, options.get()); opened < 0) {
        return fail(opened);
    }
    return {};
}

Result<void> VideoEncoder::startMuxer()
{
    if (const int opened = m_io.open(m_file); opened < 0) {
        return fail(opened);
    }
    m_muxer->pb = m_io.context();
    m_muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_muxer->flush_packets = 0; // the file takes whole buffers, not each packet
    m_stream = avformat_new_stream(m_muxer, nullptr);
    if (m_stream == nullptr) {
        return fail(AVERROR(ENOMEM));
    }
    if (const int copied = avcodec_parameters_from_context(m_stream->codecpar, m_codec); copied < 0) {
        return fail(copied);
    }
    m_stream->time_base = m_codec->time_base;
    m_stream->avg_frame_rate = m_codec->framerate;
    if (!m_settings.comment.empty()) {
        av_dict_set(&m_muxer->metadata, "comment", m_settings.comment.c_str(), 0);
    }
    // The MP4 index goes at the end: moving it to the front needs the file
    // read back, which the file written through this context cannot be.
    if (const int written = avformat_write_header(m_muxer, nullptr); written < 0) {
        return fail(written);
    }
    return {};
}

Result<void> VideoEncoder::startScaler()
{
    // Only the colour form changes; the sizes are the same.
    m_scaler = sws_getContext(m_encodedWidth, m_encodedHeight, AV_PIX_FMT_RGB32, m_encodedWidth,
        m_encodedHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    m_picture = av_frame_alloc();
    if (m_scaler == nullptr || m_picture == nullptr) {
        return fail(AVERROR(ENOMEM));
    }
    // The BT.709 matrix in the video range, as the stream is tagged.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(m_scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = m_encodedWidth;
    m_picture->height = m_encodedHeight;
    if (const int got = av_frame_get_buffer(m_picture, 0); got < 0) {
        return fail(got);
    }
    if (m_encodedWidth != m_settings.width || m_encodedHeight != m_settings.height) {
        m_padded.resize(static_cast<std::size_t>(m_encodedWidth) * static_cast<std::size_t>(m_encodedHeight));
    }
    return {};
}

Result<void> VideoEncoder::write(const VideoFrame& frame)
{
    assert(frame.pixels != nullptr && frame.wordsPerRow >= m_settings.width);
    if (!m_open) {
        return closedFailure(m_file, m_failure);
    }
    const std::uint32_t* pixels = frame.pixels;
    std::ptrdiff_t wordsPerRow = frame.wordsPerRow;
    if (!m_padded.empty()) {
        const auto width = static_cast<std::size_t>(m_settings.width);
        const auto encodedWidth = static_cast<std::size_t>(m_encodedWidth);
        for (int y = 0; y < m_encodedHeight; ++y) {
            const std::uint32_t* from = frame.pixels + std::min(y, m_settings.height - 1) * frame.wordsPerRow;
            std::uint32_t* to = m_padded.data() + static_cast<std::size_t>(y) * encodedWidth;
            std::copy(from, from + width, to);
            std::fill(to + width, to + encodedWidth, from[width - 1]);
        }
        pixels = m_padded.data();
        wordsPerRow = m_encodedWidth;
    }
    // The encoder may still hold the last picture's buffer.
    if (const int writable = av_frame_make_writable(m_picture); writable < 0) {
        return fail(writable);
    }
    const std::array<const std::uint8_t*, 1> source{reinterpret_cast<const std::uint8_t*>(pixels)};
    const std::array<int, 1> sourceStride{static_cast<int>(wordsPerRow * 4)};
    sws_scale(m_scaler, source.data(), sourceStride.data(), 0, m_encodedHeight, m_picture->data,
        m_picture->linesize);
    m_picture->pts = static_cast<std::int64_t>(m_frames);
    if (Result<void> encoded = encode(m_picture); !encoded) {
        return encoded;
    }
    ++m_frames;
    return {};
}

// Sends a picture (or, with nullptr, the end) and muxes every packet the
// encoder has ready.
Result<void> VideoEncoder::encode(const AVFrame* frame)
{
    if (const int sent = avcodec_send_frame(m_codec, frame); sent < 0) {
        return fail(sent);
    }
    for (;;) {
        const int received = avcodec_receive_packet(m_codec, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            break;
        }
        if (received < 0) {
            return fail(received);
        }
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        const int written = av_write_frame(m_muxer, m_packet);
        if (written < 0 || m_file.failed()) {
            return fail(written < 0 ? written : AVERROR(EIO));
        }
    }
    return {};
}

Result<void> VideoEncoder::finish()
{
    if (!m_open) {
        return closedFailure(m_file, m_failure);
    }
    if (m_frames == 0) {
        m_failure = writeFailure(m_file, kNoFrames);
        abandon();
        return failure(m_failure);
    }
    if (Result<void> drained = encode(nullptr); !drained) {
        return drained;
    }
    if (const int ended = av_write_trailer(m_muxer); ended < 0) {
        return fail(ended);
    }
    if (const int flushed = m_io.flush(); flushed < 0) {
        return fail(flushed);
    }
    release();
    m_open = false;
    if (!m_file.commit()) {
        m_failure = m_file.error();
        return failure(m_failure);
    }
    return {};
}

void VideoEncoder::abandon()
{
    release();
    m_open = false;
    m_file.abandon();
}

// Frees FFmpeg's state without writing anything more.
void VideoEncoder::release()
{
    avcodec_free_context(&m_codec);
    if (m_muxer != nullptr) {
        avformat_free_context(m_muxer); // leaves the custom context
        m_muxer = nullptr;
        m_stream = nullptr;
    }
    m_io.close();
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
}

} // namespace

Result<std::unique_ptr<AnimationWriter>> openVideo(
    AtomicFile file, VideoFormat format, const VideoSettings& settings)
{
    quietFfmpeg();
    auto encoder = std::make_unique<VideoEncoder>(std::move(file), format, settings);
    if (Result<void> started = encoder->start(); !started) {
        return failure(started.error());
    }
    return encoder;
}

} // namespace kvx::video

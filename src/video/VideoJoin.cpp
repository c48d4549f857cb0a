// MP4 and WebM segments joined by copying their packets: no decoding, no
// encoding; each part's timestamps moved on by the frames before it.
#include "text/NumberText.h"
#include "video/AtomicFileIo.h"
#include "video/EncoderFailure.h"
#include "video/JoinParts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvx::video {
namespace {

// One part open for reading, and its video stream.
class Input {
public:
    Input() = default;
    ~Input() { avformat_close_input(&m_context); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Opens the file without reading more than its header; "Cannot read ...".
    Result<void> open(const std::string& path)
    {
        // The path is kept so that next() can name the file when a later read fails.
        m_path = path;
        if (const int opened = avformat_open_input(&m_context, path.c_str(), nullptr, nullptr); opened < 0) {
            return failure("Cannot read " + path + ": " + ffmpegReason(opened));
        }
        // Only the first video stream found is used; the packets of any other stream are dropped
        // in next().
        for (unsigned k = 0; k < m_context->nb_streams; ++k) {
            if (m_context->streams[k]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                m_stream = m_context->streams[k];
                return {};
            }
        }
        return failure("Cannot read " + path + ": it holds no video");
    }

    // The next packet of the video stream: true, false at the end, or the
    // reason the file cannot be read.
    Result<bool> next(AVPacket* packet)
    {
        for (;;) {
            const int read = av_read_frame(m_context, packet);
            if (read == AVERROR_EOF) {
                return false;
            }
            if (read < 0) {
                return failure("Cannot read " + m_path + ": " + ffmpegReason(read));
            }
            // On true the caller holds the packet's reference and must unref it before the next
            // read; packets of other streams are unreferenced here and reading goes on.
            if (packet->stream_index == m_stream->index) {
                return true;
            }
            av_packet_unref(packet);
        }
    }

    [[nodiscard]] AVFormatContext* context() const { return m_context; }
    [[nodiscard]] AVStream* stream() const { return m_stream; }

private:
    std::string m_path;
    AVFormatContext* m_context = nullptr;
    AVStream* m_stream = nullptr;
};

// One AVPacket, reused for every read of a loop and freed with the object.
class Packet {
public:
    Packet()
        : m_packet(av_packet_alloc())
    {
    }
    ~Packet() { av_packet_free(&m_packet); }
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;
    [[nodiscard]] AVPacket* get() const { return m_packet; }

private:
    AVPacket* m_packet;
};

// The output: a muxer writing through the AtomicFile.
class Output {
public:
    explicit Output(AtomicFile& file)
        : m_file(file)
    {
    }
    ~Output()
    {
        avformat_free_context(m_muxer); // leaves the custom context to m_io
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Starts the container with the first part's stream: its codec
    // parameters, time base and rate, so that players see what an animation
    // written whole shows.
    Result<void> start(VideoFormat format, const AVStream& like)
    {
        // Any format other than Mp4 gets a WebM container.
        const char* container = format == VideoFormat::Mp4 ? "mp4" : "webm";
        if (const int allocated = avformat_alloc_output_context2(&m_muxer, nullptr, container, nullptr);
            allocated < 0 || m_muxer == nullptr) {
            // A null context with no error code is reported as out of memory.
            return fail(allocated < 0 ? allocated : AVERROR(ENOMEM));
        }
        if (const int opened = m_io.open(m_file); opened < 0) {
            return fail(opened);
        }
        m_muxer->pb = m_io.context();
        m_muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Packets are not flushed one by one; finish() flushes what the buffer still holds.
        m_muxer->flush_packets = 0;
        m_stream = avformat_new_stream(m_muxer, nullptr);
        if (m_stream == nullptr) {
            return fail(AVERROR(ENOMEM));
        }
        // The first part's codec parameters, its extradata included, describe the whole output
        // stream; later parts' packets are copied under them as they are.
        if (const int copied = avcodec_parameters_copy(m_stream->codecpar, like.codecpar); copied < 0) {
            return fail(copied);
        }
        m_stream->codecpar->codec_tag = 0; // the container's own tag for the codec
        m_stream->time_base = like.time_base;
        m_stream->avg_frame_rate = like.avg_frame_rate;
        if (const int written = avformat_write_header(m_muxer, nullptr); written < 0) {
            return fail(written);
        }
        return {};
    }

    // Writes a packet read in `from`'s time base, `offset` frames on.
    Result<void> write(AVPacket* packet, AVRational from, std::int64_t offset)
    {
        // The packet moves from the part's time base to the output's, then on by `offset` output
        // ticks. For example, with 1/25 in and 1/12800 out, pts 4 becomes 2048, and an offset of
        // 51200 (100 frames before) makes it 53248.
        av_packet_rescale_ts(packet, from, m_stream->time_base);
        packet->pts += offset;
        packet->dts += offset;
        packet->stream_index = m_stream->index;
        // A byte position in the part's file means nothing in the output; -1 leaves it unknown.
        packet->pos = -1;
        const int written = av_write_frame(m_muxer, packet);
        // The AtomicFile's own failure is checked too, since it may not come back through
        // av_write_frame; it is reported as an I/O error.
        if (written < 0 || m_file.failed()) {
            return fail(written < 0 ? written : AVERROR(EIO));
        }
        return {};
    }

    Result<void> finish()
    {
        // The trailer is written before the flush so that its bytes reach the file with the rest.
        if (const int ended = av_write_trailer(m_muxer); ended < 0) {
            return fail(ended);
        }
        if (const int flushed = m_io.flush(); flushed < 0) {
            return fail(flushed);
        }
        return {};
    }

    // Read from the stream after start(), because the muxer may set its own time base when it
    // writes the header; offsets must be in this one, not the part's.
    [[nodiscard]] AVRational timeBase() const { return m_stream->time_base; }

private:
    // Only builds the message naming the file; the file itself is left for the caller to abandon.
    Result<void> fail(int error) { return failure(writeFailure(m_file, ffmpegReason(error))); }

    AtomicFile& m_file;
    AtomicFileIo m_io;
    AVFormatContext* m_muxer = nullptr;
    AVStream* m_stream = nullptr;
};

// A part's frames as their timestamps place them: each a whole frame time
// from the part's first, every one of the frames its tag names once.
class FrameTimes {
public:
    // The frame time is the inverse of the stream's average rate (25/1 gives 1/25 s); without a
    // start time from the container, the first packet's pts is taken as frame 0's time.
    FrameTimes(const JoinPart& part, const AVStream& stream)
        : m_part(part)
        , m_timeBase(stream.time_base)
        , m_frameTime(av_inv_q(stream.avg_frame_rate))
        , m_start(stream.start_time)
        , m_seen(static_cast<std::size_t>(part.tag.count), false)
    {
    }

    Result<void> take(const AVPacket& packet)
    {
        // Without a pts or a positive rate no frame number can be worked out.
        if (packet.pts == AV_NOPTS_VALUE || m_frameTime.num <= 0 || m_frameTime.den <= 0) {
            return altered("a frame without a time");
        }
        if (m_start == AV_NOPTS_VALUE) {
            m_start = packet.pts;
        }
        const std::int64_t since = packet.pts - m_start;
        // av_rescale_q rounds to the nearest frame. With ticks of 1/12800 and 25 frames per
        // second, a pts 1536 ticks after the start gives frame 3, and 3 frames back are 1536 ticks
        // again.
        const std::int64_t frame = av_rescale_q(since, m_timeBase, m_frameTime);
        // Whole frame times, to the time base's tick.
        const std::int64_t back = av_rescale_q(frame, m_frameTime, m_timeBase);
        // A packet is refused before the start, beyond the tag's count, or more than one tick from
        // a whole frame time. The tick of slack covers frame times that are not whole ticks (30
        // fps in 1/1000 is 33.3 ticks), while 1800 ticks in the example above rounds to frame 4,
        // 248 ticks off.
        if (since < 0 || frame < 0 || static_cast<std::uint64_t>(frame) >= m_seen.size() || back - since > 1
            || since - back > 1) {
            return altered("a frame at " + secondsText(since) + " s, not one of its "
                + std::to_string(m_seen.size()) + " frame times");
        }
        // Each frame number may be taken once; a second packet at the same time is refused.
        if (m_seen[static_cast<std::size_t>(frame)]) {
            return altered("two frames at " + secondsText(since) + " s");
        }
        m_seen[static_cast<std::size_t>(frame)] = true;
        return {};
    }

private:
    // Ticks since the start shown in seconds, for the messages only.
    [[nodiscard]] std::string secondsText(std::int64_t ticks) const
    {
        return shortNumberText(static_cast<double>(ticks) * av_q2d(m_timeBase));
    }
    [[nodiscard]] Result<void> altered(const std::string& what) const
    {
        // The range is the tag's: first 100 and count 100 read "frames 100-199".
        return failure(m_part.path + " holds " + what + " (frames " + std::to_string(m_part.tag.first) + "-"
            + std::to_string(m_part.tag.first + m_part.tag.count - 1) + "): its timestamps were altered");
    }

    const JoinPart& m_part;
    AVRational m_timeBase;
    AVRational m_frameTime;
    std::int64_t m_start;
    std::vector<bool> m_seen;
};

// The codec's extradata as bytes, or an empty string when the stream has none.
std::string bytesOf(const AVCodecParameters& parameters)
{
    if (parameters.extradata == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(parameters.extradata),
        static_cast<std::size_t>(parameters.extradata_size)};
}

} // namespace

// Opens the part and reads only as far as its first video packet.
Result<PartHeader> readVideoHeader(const std::string& path)
{
    quietFfmpeg();
    Input input;
    if (Result<void> opened = input.open(path); !opened) {
        return failure(opened.error());
    }
    const AVStream& stream = *input.stream();
    PartHeader header;
    // The key under which the encoder stores the settings' comment, where a segment's tag is
    // written.
    if (const AVDictionaryEntry* comment = av_dict_get(input.context()->metadata, "comment", nullptr, 0)) {
        header.comment = comment->value;
    }
    header.codec = avcodec_get_name(stream.codecpar->codec_id);
    header.width = stream.codecpar->width;
    header.height = stream.codecpar->height;
    header.rateNumerator = stream.avg_frame_rate.num;
    header.rateDenominator = stream.avg_frame_rate.den;
    header.setup = bytesOf(*stream.codecpar);
    // Containers that record no frame count give 0 here, and header.frames then keeps the value
    // PartHeader starts with.
    if (stream.nb_frames > 0) {
        header.frames = static_cast<std::uint64_t>(stream.nb_frames);
    }
    const Packet packet;
    Result<bool> first = input.next(packet.get());
    if (!first) {
        return failure(first.error());
    }
    // A file with no video packets counts as 0 frames, whatever its container records.
    if (!*first) {
        header.frames = 0;
    }
    // True only when the first packet is a key frame, so that the part decodes from its start
    // without the frames of another part.
    header.startsWhole = *first && (packet.get()->flags & AV_PKT_FLAG_KEY) != 0;
    return header;
}

// Parts are copied in the order given, each opened and closed in turn.
Result<void> copyVideos(AtomicFile& file, VideoFormat format, const std::vector<JoinPart>& parts)
{
    quietFfmpeg();
    Output output(file);
    const Packet packet;
    std::uint64_t framesBefore = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Input input;
        if (Result<void> opened = input.open(parts[k].path); !opened) {
            return opened;
        }
        // Only the first part starts the output; the streams of later parts are not compared here.
        if (k == 0) {
            if (Result<void> started = output.start(format, *input.stream()); !started) {
                return started;
            }
        }
        // The part's first frame plays after the frames before it, at the rate.
        const AVRational frameTime = av_inv_q(input.stream()->avg_frame_rate);
        // Each part's own rate turns the frames before it into output ticks: 100 frames at 25 fps
        // into 1/12800 gives 51200.
        const std::int64_t offset
            = av_rescale_q(static_cast<std::int64_t>(framesBefore), frameTime, output.timeBase());
        FrameTimes times(parts[k], *input.stream());
        std::uint64_t frames = 0;
        for (;;) {
            Result<bool> read = input.next(packet.get());
            if (!read) {
                return failure(read.error());
            }
            if (!*read) {
                break;
            }
            // Every packet read is unreferenced on each path before the next read or return, so
            // the one Packet can be reused.
            if (Result<void> timed = times.take(*packet.get()); !timed) {
                av_packet_unref(packet.get());
                return timed;
            }
            const Result<void> written = output.write(packet.get(), input.stream()->time_base, offset);
            av_packet_unref(packet.get());
            if (!written) {
                return written;
            }
            ++frames;
        }
        // framesBefore grows by the packets actually copied, once the count has been checked
        // against the part's tag.
        if (Result<void> counted = checkFrameCount(parts[k], frames); !counted) {
            return counted;
        }
        framesBefore += frames;
    }
    // Writes the trailer and flushes; the AtomicFile is not committed here.
    return output.finish();
}

// Reads the joined file back as one part of `total` frames from frame 0, checking each packet's
// time and then the count; every refusal names the target rather than the file read.
Result<void> checkJoinedVideo(const std::string& path, const std::string& target, std::uint64_t total)
{
    quietFfmpeg();
    const auto refuse = [&target](const std::string& why) -> Result<void> {
        return failure("Cannot write " + target + ": read back, the joined file " + why
            + "; the target was left as it was");
    };
    Input input;
    if (Result<void> opened = input.open(path); !opened) {
        // The reason from the open is dropped; the message says only that the file cannot be read.
        return refuse("cannot be read");
    }
    // A tag with first 0 and count total, so that FrameTimes accepts frame times 0 to total - 1
    // once each.
    JoinPart whole{path, SegmentTag{}};
    whole.tag.count = total;
    FrameTimes times(whole, *input.stream());
    const Packet packet;
    std::uint64_t frames = 0;
    for (;;) {
        Result<bool> read = input.next(packet.get());
        if (!read) {
            return refuse("cannot be read to its end");
        }
        if (!*read) {
            break;
        }
        const Result<void> timed = times.take(*packet.get());
        av_packet_unref(packet.get());
        if (!timed) {
            return refuse("holds frames out of their times");
        }
        ++frames;
    }
    if (frames != total) {
        return refuse("holds " + std::to_string(frames) + " frames, not " + std::to_string(total));
    }
    return {};
}

} // namespace kvx::video

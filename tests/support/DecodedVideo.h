// What a player sees in a saved animation, read back with FFmpeg's
// decoders: the stream's codec, size and rate, the container's comment,
// and each frame as 0xffRRGGBB pixels with whether its packet is a key
// frame. For the test programs that link FFmpeg's libraries.
#pragma once

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvx::testing {

struct DecodedVideo {
    std::string codec;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    double seconds = 0; // the packets' durations added up
    AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED;
    std::string comment; // the container's "comment"
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<bool> keys; // a packet's key-frame flag, in the file's order
};

// Converts a decoded frame of any pixel format to AV_PIX_FMT_RGB32 at the same size. That format
// is native-endian 32-bit, so each std::uint32_t reads as 0xAARRGGBB. Point sampling is enough
// because nothing is resized.
inline std::vector<std::uint32_t> rgbPixels(const AVFrame& frame)
{
    SwsContext* scale = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
        frame.width, frame.height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // For BT.709 frames the conversion switches to BT.709 coefficients on both sides. The source
    // range is full when the frame says JPEG range and limited otherwise, the output is full
    // range, brightness is 0, and contrast and saturation are 1 << 16, unity in 16.16 fixed point.
    if (frame.colorspace == AVCOL_SPC_BT709) {
        sws_setColorspaceDetails(
            scale, bt709, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, bt709, 1, 0, 1 << 16, 1 << 16);
    }
    // One uint32 per pixel with no row padding, hence the output stride of width × 4 bytes.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(frame.width * frame.height));
    std::array<std::uint8_t*, 1> planes{reinterpret_cast<std::uint8_t*>(pixels.data())};
    const std::array<int, 1> strides{frame.width * 4};
    sws_scale(scale, frame.data, frame.linesize, 0, frame.height, planes.data(), strides.data());
    sws_freeContext(scale);
    return pixels;
}

// Failures are reported with ADD_FAILURE and return whatever was filled in so far, so a test
// continues with empty frames rather than crashing.
inline DecodedVideo decodeVideo(const std::string& path)
{
    DecodedVideo decoded;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "FFmpeg cannot open " << path;
        return decoded;
    }
    // The stream-info probe fills codecpar and avg_frame_rate for containers whose header lacks
    // them; its result is not checked.
    avformat_find_stream_info(input, nullptr);
    if (const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0)) {
        decoded.comment = comment->value;
    }
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        ADD_FAILURE() << path << " has no video stream";
        avformat_close_input(&input);
        return decoded;
    }
    const AVStream* stream = input->streams[index];
    decoded.codec = avcodec_get_name(stream->codecpar->codec_id);
    decoded.width = stream->codecpar->width;
    decoded.height = stream->codecpar->height;
    decoded.frameRate = stream->avg_frame_rate;
    decoded.colourSpace = stream->codecpar->color_space;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::int64_t ticks = 0;
    // Drains every frame the decoder has ready. A packet may yield zero or several frames, so
    // frames and keys need not have equal counts.
    const auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            decoded.frames.push_back(rgbPixels(*frame));
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index) {
            // Durations are in the stream's time base and are converted to seconds once all
            // packets are read.
            ticks += packet->duration;
            decoded.keys.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
            avcodec_send_packet(codec, packet);
            receive();
        }
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining mode, so frames it held back, for example for
    // reordering, still come out.
    avcodec_send_packet(codec, nullptr);
    receive();
    // For example, 25 packets of duration 512 in a 1/12800 time base give 12800 ticks, which is
    // 1.0 second.
    decoded.seconds = static_cast<double>(ticks) * av_q2d(stream->time_base);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
    return decoded;
}

} // namespace kvx::testing

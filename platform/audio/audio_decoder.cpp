#include "platform/audio/audio_decoder.h"

#include "core/study/platform_error.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace velmora {

namespace {

[[noreturn]] void fail(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw PlatformError(QString::fromUtf8(text));
}

void check(int code)
{
    if (code < 0)
        fail(code);
}

struct FormatCloser {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct ResamplerFreer {
    void operator()(SwrContext *c) const { swr_free(&c); }
};
struct FrameFreer {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// The longest recording kept. A header can claim any sample rate, and one
// that claims 1 Hz turns a few seconds of data into days of output; bounding
// the output, not only its first reservation, keeps memory bounded.
constexpr size_t maxSamples = size_t(4 * 3600) * DecodedAudio::sampleRate;

[[noreturn]] void tooLong()
{
    throw PlatformError(QStringLiteral("the recording is too long or damaged"));
}

// Appends what the resampler gives for `frame` (null flushes it). Asks for
// no more than one sample past the bound: the resampler keeps the rest of
// its input, and one sample over is enough to know the recording is too long.
void convert(SwrContext *swr, const AVFrame *frame, std::vector<qint16> &out)
{
    const int in = frame ? frame->nb_samples : 0;
    const size_t at = out.size();
    const size_t left = maxSamples + 1 - std::min(at, maxSamples + 1);
    const int room = int(std::min<qint64>(swr_get_out_samples(swr, in), qint64(left)));
    if (room <= 0) {
        if (left == 0)
            tooLong();
        return;
    }
    // Grow geometrically but never past the bound.
    if (at + size_t(room) > out.capacity())
        out.reserve(std::min(std::max(out.capacity() * 2, at + size_t(room)), maxSamples + 1));
    out.resize(at + size_t(room));
    uint8_t *target = reinterpret_cast<uint8_t *>(out.data() + at);
    const int made = swr_convert(swr, &target, room, frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr, in);
    if (made < 0) {
        out.resize(at);
        fail(made);
    }
    out.resize(at + size_t(made));
    if (out.size() > maxSamples)
        tooLong();
}

DecodedAudio decodeFile(const QString &path, const std::function<void(double)> &progress)
{
    av_log_set_level(AV_LOG_QUIET);

    AVFormatContext *rawFormat = nullptr;
    check(avformat_open_input(&rawFormat, QFile::encodeName(path).constData(), nullptr, nullptr));
    const std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    check(avformat_find_stream_info(format.get(), nullptr));

    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND)
        throw PlatformError(QStringLiteral("no audio stream"));
    check(stream);
    if (!codec)
        fail(AVERROR_DECODER_NOT_FOUND);

    const std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    if (!context)
        fail(AVERROR(ENOMEM));
    const AVStream *audio = format->streams[stream];
    check(avcodec_parameters_to_context(context.get(), audio->codecpar));
    check(avcodec_open2(context.get(), codec, nullptr));
    if (context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&context->ch_layout, context->ch_layout.nb_channels);

    SwrContext *rawSwr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    check(swr_alloc_set_opts2(&rawSwr, &mono, AV_SAMPLE_FMT_S16, DecodedAudio::sampleRate, &context->ch_layout,
                              context->sample_fmt, context->sample_rate, 0, nullptr));
    const std::unique_ptr<SwrContext, ResamplerFreer> swr(rawSwr);
    // Mono is the mean of the channels, so a stereo copy of a mono recording
    // comes back at its own level (the default mix lowers it by 3 dB).
    const int channels = std::max(1, context->ch_layout.nb_channels);
    std::vector<double> mix(size_t(channels), 1.0 / channels);
    check(swr_set_matrix(swr.get(), mix.data(), channels));
    check(swr_init(swr.get()));

    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!frame || !packet)
        fail(AVERROR(ENOMEM));

    const double duration = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    DecodedAudio decoded;
    // A container's stated length can be wildly wrong (a damaged header can
    // claim years), so reserve no more than a long interview's worth.
    if (duration > 0)
        decoded.samples.reserve(
            std::min(size_t(std::min(duration, 4.0 * 3600) * DecodedAudio::sampleRate), maxSamples) + 1);

    // A damaged packet (a corrupt frame, a recording cut off inside its last
    // sample) is skipped, as media players do, so that the rest of the
    // recording is kept; the recording fails only when nothing decodes.
    int damaged = 0;
    auto drain = [&] {
        for (;;) {
            const int got = avcodec_receive_frame(context.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got == AVERROR_INVALIDDATA) {
                damaged = got;
                continue;
            }
            check(got);
            convert(swr.get(), frame.get(), decoded.samples);
            av_frame_unref(frame.get());
        }
    };

    for (;;) {
        const int read = av_read_frame(format.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        check(read);
        if (packet->stream_index == stream) {
            if (progress && duration > 0 && packet->pts != AV_NOPTS_VALUE)
                progress(std::clamp(double(packet->pts) * av_q2d(audio->time_base) / duration, 0.0, 1.0));
            const int sent = avcodec_send_packet(context.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent == AVERROR_INVALIDDATA)
                damaged = sent;
            else
                check(sent);
            drain();
        } else {
            av_packet_unref(packet.get());
        }
    }
    check(avcodec_send_packet(context.get(), nullptr));
    drain();
    convert(swr.get(), nullptr, decoded.samples);
    if (damaged && decoded.samples.empty())
        fail(damaged);
    return decoded;
}

} // namespace

DecodedAudio AudioDecoder::decode(const QString &path, const std::function<void(double)> &progress)
{
    try {
        return decodeFile(path, progress);
    } catch (const std::bad_alloc &) {
        // Callers expect only PlatformError; running out of memory here
        // means a recording far longer than it should be, or a damaged one.
        tooLong();
    }
}

} // namespace velmora

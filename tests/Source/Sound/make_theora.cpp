// Writes small Ogg Theora test files (optionally with a Vorbis tone) through
// libtheora's and libvorbis's encoders: frames alternate between black
// (Y 16) and white (Y 235) with neutral chroma, one colour per second.
// Usage: make_theora <out.ogg> <frames> <fps numerator> <fps denominator>
//                    <420|422|444> <width> <height> [audio]
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void WritePages(ogg_stream_state& stream, FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8)
    {
        std::fprintf(stderr, "usage: make_theora out frames fpsnum fpsden 420|422|444 width height [audio]\n");
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    const unsigned fpsNumerator = static_cast<unsigned>(std::atoi(argv[3]));
    const unsigned fpsDenominator = static_cast<unsigned>(std::atoi(argv[4]));
    const int format = std::atoi(argv[5]);
    const unsigned width = static_cast<unsigned>(std::atoi(argv[6]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[7]));
    const bool audio = argc > 8 && std::strcmp(argv[8], "audio") == 0;
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;

    th_info info;
    th_info_init(&info);
    info.frame_width = (width + 15) & ~15u;
    info.frame_height = (height + 15) & ~15u;
    info.pic_width = width;
    info.pic_height = height;
    info.fps_numerator = fpsNumerator;
    info.fps_denominator = fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = format == 444 ? TH_PF_444 : format == 422 ? TH_PF_422 : TH_PF_420;
    info.quality = 48;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (encoder == nullptr)
    {
        std::fprintf(stderr, "make_theora: the encoder refused the settings\n");
        return 1;
    }
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state video;
    ogg_stream_init(&video, 1001);

    vorbis_info vorbis;
    vorbis_comment vorbisComment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state sound;
    const int rate = 22050;
    if (audio)
    {
        vorbis_info_init(&vorbis);
        vorbis_encode_init_vbr(&vorbis, 1, rate, 0.3f);
        vorbis_comment_init(&vorbisComment);
        vorbis_analysis_init(&dsp, &vorbis);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&sound, 2002);
    }

    // The beginning-of-stream pages first, then the remaining headers.
    ogg_packet packet;
    if (th_encode_flushheader(encoder, &comment, &packet) <= 0)
        return 1;
    ogg_stream_packetin(&video, &packet);
    WritePages(video, out, true);
    ogg_packet vorbisHeaders[3];
    if (audio)
    {
        vorbis_analysis_headerout(&dsp, &vorbisComment, &vorbisHeaders[0], &vorbisHeaders[1], &vorbisHeaders[2]);
        ogg_stream_packetin(&sound, &vorbisHeaders[0]);
        WritePages(sound, out, true);
    }
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&video, &packet);
    WritePages(video, out, true);
    if (audio)
    {
        ogg_stream_packetin(&sound, &vorbisHeaders[1]);
        ogg_stream_packetin(&sound, &vorbisHeaders[2]);
        WritePages(sound, out, true);
    }

    const unsigned chromaWidth = format == 444 ? info.frame_width : info.frame_width / 2;
    const unsigned chromaHeight = format == 420 ? info.frame_height / 2 : info.frame_height;
    std::vector<unsigned char> luma(info.frame_width * info.frame_height);
    std::vector<unsigned char> chroma(chromaWidth * chromaHeight, 128);
    const double framesPerSecond = static_cast<double>(fpsNumerator) / fpsDenominator;
    long audioDone = 0;
    for (int frame = 0; frame < frames; ++frame)
    {
        const bool white = static_cast<int>(frame / framesPerSecond) % 2 == 1;
        std::memset(luma.data(), white ? 235 : 16, luma.size());
        th_ycbcr_buffer planes;
        planes[0] = {static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
                     static_cast<int>(info.frame_width), luma.data()};
        for (int p = 1; p < 3; ++p)
            planes[p] = {static_cast<int>(chromaWidth), static_cast<int>(chromaHeight), static_cast<int>(chromaWidth),
                         chroma.data()};
        if (th_encode_ycbcr_in(encoder, planes) != 0)
            return 1;
        const int last = frame == frames - 1;
        while (th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        WritePages(video, out, last);

        if (audio)
        {
            // The tone for this frame's time.
            const long until = static_cast<long>((frame + 1) / framesPerSecond * rate);
            const long count = until - audioDone;
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                buffer[0][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (audioDone + i) / rate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            audioDone = until;
            if (last)
                vorbis_analysis_wrote(&dsp, 0);
            while (vorbis_analysis_blockout(&dsp, &block) == 1)
            {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                while (vorbis_bitrate_flushpacket(&dsp, &packet))
                    ogg_stream_packetin(&sound, &packet);
            }
            WritePages(sound, out, last);
        }
    }
    if (audio)
    {
        ogg_stream_clear(&sound);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_clear(&vorbis);
    }
    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return std::fclose(out) == 0 ? 0 : 1;
}

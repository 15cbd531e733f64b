// The audio pictures use their range: music-like signals (tests/audio_capture/data, made by
// scripts/make-audio-signals.sh) go the whole way the program takes them, the companion's
// analysis, the bridge's band levels and the keyboard's mode-29 steps, at their real rates
// (30 spectra and 32 steps a second, every third spectrum handed on), and each audio type
// must light a share of the keys that shows the sound: not nothing, not everything.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cstdio>
#include <set>
#include <vector>

#include "audio_bridge/audio_bands.h"
#include "devices/preview/preview_engine.h"
#include "tools/rerov-audio-capture/spectrum_analyzer.h"
#include "tools/rerov-audio-capture/wav_reader.h"

namespace rerov::capture {
namespace {

constexpr int kStepsPerSecond = 32;

// The share (0..1) of the key matrix's lights lit, averaged over the steps after the
// first second, for `type` playing `file`; negative when the file cannot be read.
double LitShare(const QString& file, int type) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) return -1;
    WavReader reader;
    QString error;
    if (!reader.Open(&input, &error)) return -1;
    SpectrumAnalyzer analyzer(reader.SampleRate());
    if (!analyzer.IsValid()) return -1;
    audio::AudioBands bands(1, 1);

    preview::PreviewEngine engine;
    const preview::Rgb black{0, 0, 0};
    const preview::Rgb white{255, 255, 255};
    engine.SetAudio({static_cast<uint8_t>(type), black, white, false});
    preview::LightingInput lighting;
    lighting.mode = 29;
    lighting.brightness = 4;
    engine.ModeChanged(lighting);

    std::set<int> lights;
    for (const auto& column : preview::kKeyMatrix) {
        for (uint8_t light : column) {
            if (light != preview::kNoLight) lights.insert(light);
        }
    }

    const int hop = analyzer.HopFrames();
    std::vector<float> stereo(size_t(hop) * 2);
    std::vector<int32_t> spectrum;
    HopLoudness loudness;
    int64_t framesRead = 0;
    int64_t steps = 0;
    double litSum = 0;
    int counted = 0;
    while (reader.ReadStereo(stereo.data(), hop, &error) == hop) {
        framesRead += hop;
        analyzer.Analyze(stereo.data(), hop, &spectrum, &loudness);
        const audio::BandOutput output = bands.Feed(spectrum.data(), spectrum.size());
        if (output.keyboard) {
            engine.OnAudioSpectrum(reinterpret_cast<const uint8_t*>(output.keyboard->data()),
                                   output.keyboard->size());
        }
        // The steps that fall due while this hop played.
        const int64_t due = framesRead * kStepsPerSecond / reader.SampleRate();
        for (; steps < due; ++steps) {
            engine.StepMode(0);
            if (steps < kStepsPerSecond) continue;
            int lit = 0;
            for (int light : lights) lit += (engine.Colour(light) & 0xFFFFFF) != 0;
            litSum += double(lit) / double(lights.size());
            ++counted;
        }
    }
    return counted > 0 ? litSum / counted : -1;
}

TEST(AudioPictureRange, EachTypeLightsASensibleShareOfTheKeysForMusicLikeSound) {
    const char* const kSignals[] = {"drum_loop", "chords", "speech"};
    for (const char* signal : kSignals) {
        const QString file = QStringLiteral(REROV_AUDIO_DATA_DIR "/%1.wav").arg(signal);
        for (int type = 0; type < 7; ++type) {
            const double share = LitShare(file, type);
            std::printf("lit share %-9s type %d: %5.1f %%\n", signal, type, share * 100);
            ASSERT_GE(share, 0) << "cannot read " << file.toStdString();
            // Type 4 lights one dot per column at most and type 2 rings on beats only: their
            // floor is lower. Every type must show the sound without drowning in it.
            const double floor = type == 2 || type == 4 ? 0.03 : 0.08;
            EXPECT_GT(share, floor) << signal << " type " << type << " lights almost nothing";
            EXPECT_LT(share, 0.90) << signal << " type " << type << " lights almost all";
        }
    }
}

}  // namespace
}  // namespace rerov::capture

// Synthesises the background tune from its note list into a 16-bit stereo WAV file,
// which lame then encodes. Four simple instruments made of sine partials under
// envelopes, a small room reverb, the level set by its measured loudness (a classroom
// of machines plays it at once) with the peak well below full scale. Plain arithmetic
// and no randomness, so the same note list gives the same bytes on every build.
//
// usage: make_tune NOTES OUTPUT.wav

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;
// Integrated loudness of the finished tune (ITU-R BS.1770, LUFS): quiet background
// music, as broadcast programmes are levelled.
constexpr double kLoudness = -23.0;
// Its sample peak never above this (-7 dBFS), leaving room for the encoder's overshoot
// below -6 dBFS.
constexpr double kMaxPeak = 0.4467;
// The end fades to silence so that the loop's turn is a breath, not a cut.
constexpr double kEndFade = 0.25;
// At the start each voice rises from silence, over half a bar for the first voice and a
// quarter bar more for each later one, so that they come in one after another.
constexpr double kStartFadeBars = 0.5;
constexpr double kStartFadeStaggerBars = 0.25;

enum class Instrument
{
    Bell,
    Flute,
    Harp,
    Bass
};

struct Note
{
    double start = 0; // beats
    double beats = 0;
    int midi = 0;
    bool downbeat = false;
};

struct Voice
{
    Instrument instrument = Instrument::Bell;
    double gain = 0;
    double pan = 0;
    double arpeggioStep = 0; // beats; 0 plays chords at once
    std::vector<int> pattern;
    double length = 0; // beats written so far
    std::vector<Note> notes;
};

struct Tune
{
    double bpm = 0;
    int beatsPerBar = 0;
    std::vector<Voice> voices;
};

[[noreturn]] void Fail(int line, const std::string& message)
{
    std::fprintf(stderr, "make_tune: line %d: %s\n", line, message.c_str());
    std::exit(1);
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

double ParseNumber(std::string_view text, int line)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        Fail(line, "not a number: " + std::string(text));
    return value;
}

// "C4" is middle C, MIDI 60; "F#4", "Bb3".
int ParsePitch(std::string_view text, int line)
{
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        Fail(line, "not a pitch: " + std::string(text));
    int semitone = kSemitones[text[0] - 'A'];
    std::size_t at = 1;
    if (text[at] == '#' || text[at] == 'b')
        semitone += text[at++] == '#' ? 1 : -1;
    const double octave = ParseNumber(text.substr(at), line);
    return 12 * (static_cast<int>(octave) + 1) + semitone;
}

Instrument ParseInstrument(const std::string& name, int line)
{
    if (name == "bell")
        return Instrument::Bell;
    if (name == "flute")
        return Instrument::Flute;
    if (name == "harp")
        return Instrument::Harp;
    if (name == "bass")
        return Instrument::Bass;
    Fail(line, "unknown instrument " + name);
}

void AddBar(Tune& tune, Voice& voice, std::string_view bar, int line)
{
    std::istringstream tokens{std::string(bar)};
    std::string token;
    double beats = 0;
    while (tokens >> token) {
        const auto colon = token.find(':');
        if (colon == std::string::npos)
            Fail(line, "a note needs its length: " + token);
        const double length = ParseNumber(std::string_view(token).substr(colon + 1), line);
        const std::string_view what = std::string_view(token).substr(0, colon);
        const double start = voice.length + beats;
        beats += length;
        if (what == "r")
            continue;
        std::vector<int> chord;
        for (std::size_t from = 0; from <= what.size();) {
            const auto plus = std::min(what.find('+', from), what.size());
            chord.push_back(ParsePitch(what.substr(from, plus - from), line));
            from = plus + 1;
        }
        const auto onDownbeat = [&tune](double beat) {
            return std::fmod(beat, tune.beatsPerBar) < 1e-9;
        };
        if (voice.arpeggioStep > 0) {
            const int steps = static_cast<int>(std::lround(length / voice.arpeggioStep));
            for (int k = 0; k < steps; ++k) {
                const int index = voice.pattern[k % voice.pattern.size()];
                if (index >= static_cast<int>(chord.size()))
                    Fail(line, "the arpeggio reaches past the chord");
                const double at = start + k * voice.arpeggioStep;
                voice.notes.push_back({at, voice.arpeggioStep, chord[index], onDownbeat(at)});
            }
        } else {
            for (int midi : chord)
                voice.notes.push_back({start, length, midi, onDownbeat(start)});
        }
    }
    if (std::abs(beats - tune.beatsPerBar) > 1e-9)
        Fail(line, "a bar of " + std::to_string(beats) + " beats");
    voice.length += beats;
}

Tune ReadTune(const char* path)
{
    std::ifstream file(path);
    if (!file)
        Fail(0, std::string("cannot read ") + path);
    Tune tune;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        std::string_view content = text;
        content = Trim(content.substr(0, content.find('#')));
        if (content.empty())
            continue;
        if (content.front() == '|') {
            if (tune.voices.empty() || tune.beatsPerBar == 0)
                Fail(line, "bars before a tempo and a voice");
            for (std::size_t from = 1; from < content.size();) {
                const auto bar = std::min(content.find('|', from), content.size());
                if (!Trim(content.substr(from, bar - from)).empty())
                    AddBar(tune, tune.voices.back(), content.substr(from, bar - from), line);
                from = bar + 1;
            }
            continue;
        }
        std::istringstream words{std::string(content)};
        std::string keyword;
        words >> keyword;
        if (keyword == "tempo") {
            if (!(words >> tune.bpm >> tune.beatsPerBar) || tune.bpm <= 0 || tune.beatsPerBar <= 0)
                Fail(line, "tempo BEATS-PER-MINUTE BEATS-PER-BAR");
        } else if (keyword == "voice") {
            Voice voice;
            std::string name, instrument, gain, pan, arpeggio, step;
            if (!(words >> name >> instrument >> gain >> pan))
                Fail(line, "voice NAME INSTRUMENT GAIN PAN [arpeggio STEP INDEX...]");
            voice.instrument = ParseInstrument(instrument, line);
            voice.gain = ParseNumber(gain, line);
            voice.pan = ParseNumber(pan, line);
            if (words >> arpeggio) {
                if (arpeggio != "arpeggio" || !(words >> step))
                    Fail(line, "expected: arpeggio STEP INDEX...");
                voice.arpeggioStep = ParseNumber(step, line);
                for (int index = 0; words >> index;)
                    voice.pattern.push_back(index);
                if (voice.arpeggioStep <= 0 || voice.pattern.empty())
                    Fail(line, "an arpeggio needs a step and indices");
            }
            tune.voices.push_back(voice);
        } else {
            Fail(line, "unknown keyword " + keyword);
        }
    }
    if (tune.voices.empty())
        Fail(0, "no voices");
    for (const Voice& voice : tune.voices) {
        if (std::abs(voice.length - tune.voices.front().length) > 1e-9)
            Fail(0, "the voices differ in length");
    }
    return tune;
}

// Rises from 0 to 1 along half a cosine over `span` seconds.
double Rise(double t, double span)
{
    return t >= span ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / span);
}

struct Partial
{
    double ratio;
    double level;
    double decay; // seconds for the level to fall to 1/e
};

// A note's sound: partials that fade on their own, a soft onset, and a release that
// brings it to exactly zero at `total` seconds.
struct Sound
{
    std::vector<Partial> partials;
    double attack;
    double total;
    double release;
    double vibrato; // relative depth
};

Sound SoundOf(Instrument instrument, double seconds, int midi)
{
    switch (instrument) {
    case Instrument::Bell:
        // A music box with the sharp top taken off: the fundamental rings longest.
        // It is let ring only briefly past its note, so a step of the melody does not
        // blur into the next.
        return {{{1, 1.0, 1.0}, {2, 0.22, 0.5}, {3, 0.07, 0.3}, {4.2, 0.03, 0.15}},
                0.004,
                std::max(seconds, 0.3) + 0.6,
                0.3,
                0};
    case Instrument::Flute:
        return {{{1, 1.0, 6.0}, {2, 0.12, 4.0}, {3, 0.04, 3.0}}, 0.07, seconds + 0.15, 0.15, 0.004};
    case Instrument::Harp: {
        // Plucked a fifth of the way along: the harmonics fall off, the high ones faster.
        std::vector<Partial> partials;
        for (int n = 1; n <= 6; ++n) {
            partials.push_back({static_cast<double>(n), std::sin(n * kPi * 0.2) / std::pow(n, 1.2),
                                0.9 / std::pow(n, 0.7)});
        }
        // Low strings ring a little longer.
        const double ring = midi < 48 ? 1.3 : 1.1;
        return {partials, 0.002, std::max(seconds, 0.3) + ring, 0.2, 0};
    }
    case Instrument::Bass:
        // Upper harmonics carry the line on small speakers that drop the fundamental.
        return {{{1, 1.0, 1.8}, {2, 0.45, 1.0}, {3, 0.15, 0.6}}, 0.015, seconds + 0.15, 0.15, 0};
    }
    return {};
}

// fadeIn: seconds over which the voice rises from silence at the start of the tune.
void Render(const Voice& voice, double secondsPerBeat, double fadeIn, std::vector<double>& left,
            std::vector<double>& right)
{
    // Constant power across the stereo field.
    const double angle = (voice.pan + 1) * kPi / 4;
    const double toLeft = std::cos(angle) * voice.gain;
    const double toRight = std::sin(angle) * voice.gain;
    for (const Note& note : voice.notes) {
        const double frequency = 440.0 * std::pow(2.0, (note.midi - 69) / 12.0);
        const Sound sound = SoundOf(voice.instrument, note.beats * secondsPerBeat, note.midi);
        const double velocity = note.downbeat ? 1.0 : 0.8;
        const auto first =
            static_cast<std::size_t>(std::lround(note.start * secondsPerBeat * kRate));
        const auto count = static_cast<std::size_t>(std::lround(sound.total * kRate));
        std::vector<double> phases(sound.partials.size(), 0.0);
        std::vector<double> levels, fades;
        for (const Partial& partial : sound.partials) {
            levels.push_back(partial.level);
            fades.push_back(std::exp(-1.0 / (partial.decay * kRate)));
        }
        for (std::size_t i = 0; i < count && first + i < left.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Vibrato grows in after the onset, as a player's does.
            const double bend = 1 + sound.vibrato * Rise(t, 0.4) * std::sin(2 * kPi * 5.0 * t);
            double value = 0;
            for (std::size_t k = 0; k < sound.partials.size(); ++k) {
                value += levels[k] * std::sin(phases[k]);
                levels[k] *= fades[k];
                phases[k] += 2 * kPi * frequency * sound.partials[k].ratio * bend / kRate;
            }
            const double release =
                sound.total - t < sound.release ? Rise(sound.total - t, sound.release) : 1.0;
            const double entry = Rise(static_cast<double>(first + i) / kRate, fadeIn);
            value *= velocity * Rise(t, sound.attack) * release * entry;
            left[first + i] += value * toLeft;
            right[first + i] += value * toRight;
        }
    }
}

// A small room: four damped feedback combs and two all-passes per side, the sides
// tuned apart so the reverb spreads.
class Room
{
public:
    explicit Room(int spread)
    {
        for (int length : {1116, 1188, 1277, 1356})
            m_combs.push_back({std::vector<double>(length + spread, 0.0), 0, 0});
        for (int length : {556, 441})
            m_allpasses.push_back({std::vector<double>(length + spread, 0.0), 0, 0});
    }

    double Process(double input)
    {
        double output = 0;
        for (Line& comb : m_combs) {
            const double delayed = comb.buffer[comb.at];
            comb.filtered = delayed * 0.7 + comb.filtered * 0.3;
            comb.buffer[comb.at] = input + comb.filtered * 0.8;
            comb.at = (comb.at + 1) % comb.buffer.size();
            output += delayed;
        }
        for (Line& allpass : m_allpasses) {
            const double delayed = allpass.buffer[allpass.at];
            allpass.buffer[allpass.at] = output + delayed * 0.5;
            allpass.at = (allpass.at + 1) % allpass.buffer.size();
            output = delayed - output;
        }
        return output;
    }

private:
    struct Line
    {
        std::vector<double> buffer;
        std::size_t at;
        double filtered;
    };
    std::vector<Line> m_combs;
    std::vector<Line> m_allpasses;
};

// One second-order section, direct form I.
class Biquad
{
public:
    Biquad(double b0, double b1, double b2, double a1, double a2)
        : m_b0(b0), m_b1(b1), m_b2(b2), m_a1(a1), m_a2(a2)
    {
    }
    double Process(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// BS.1770's K-weighting at kRate: a high shelf of about +4 dB above 1.5 kHz, then a
// high-pass at about 38 Hz, designed from their analogue prototypes.
std::vector<double> KWeighted(const std::vector<double>& samples)
{
    const double shelfK = std::tan(kPi * 1681.974450955533 / kRate);
    const double shelfQ = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double shelfA0 = 1 + shelfK / shelfQ + shelfK * shelfK;
    Biquad shelf((vh + vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0,
                 2 * (shelfK * shelfK - vh) / shelfA0,
                 (vh - vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0,
                 2 * (shelfK * shelfK - 1) / shelfA0,
                 (1 - shelfK / shelfQ + shelfK * shelfK) / shelfA0);
    const double passK = std::tan(kPi * 38.13547087602444 / kRate);
    const double passQ = 0.5003270373238773;
    const double passA0 = 1 + passK / passQ + passK * passK;
    Biquad highPass(1, -2, 1, 2 * (passK * passK - 1) / passA0,
                    (1 - passK / passQ + passK * passK) / passA0);
    std::vector<double> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = highPass.Process(shelf.Process(samples[i]));
    return out;
}

// Integrated loudness in LUFS of a stereo signal, as BS.1770-4 gates it: 400 ms blocks
// every 100 ms, those below -70 LUFS dropped, then those 10 LU below the rest's mean.
double IntegratedLoudness(const std::vector<double>& left, const std::vector<double>& right)
{
    const std::vector<double> kl = KWeighted(left);
    const std::vector<double> kr = KWeighted(right);
    const std::size_t block = kRate * 4 / 10;
    const std::size_t step = kRate / 10;
    std::vector<double> powers; // mean square summed over both channels, per block
    for (std::size_t from = 0; from + block <= kl.size(); from += step) {
        double sum = 0;
        for (std::size_t i = from; i < from + block; ++i)
            sum += kl[i] * kl[i] + kr[i] * kr[i];
        powers.push_back(sum / block);
    }
    const auto loudness = [](double power) { return -0.691 + 10 * std::log10(power); };
    const auto gatedMean = [&powers, &loudness](double threshold) {
        double sum = 0;
        int count = 0;
        for (double power : powers) {
            if (power > 0 && loudness(power) > threshold) {
                sum += power;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0)
        return -70.0;
    return loudness(gatedMean(loudness(ungated) - 10.0));
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteWav(const char* path, const std::vector<double>& left, const std::vector<double>& right)
{
    const auto frames = static_cast<std::uint32_t>(left.size());
    const std::uint32_t dataBytes = frames * 4;
    std::string out;
    out += "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, kRate, 4);
    PutLittleEndian(out, kRate * 4, 4);
    PutLittleEndian(out, 4, 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (double sample : {left[i], right[i]}) {
            const long value = std::clamp(std::lround(sample * 32767), -32767L, 32767L);
            PutLittleEndian(out, static_cast<std::uint32_t>(value), 2);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_tune NOTES OUTPUT.wav\n");
        return 2;
    }
    const Tune tune = ReadTune(argv[1]);
    const double secondsPerBeat = 60.0 / tune.bpm;
    const auto frames =
        static_cast<std::size_t>(std::lround(tune.voices.front().length * secondsPerBeat * kRate));

    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    const double secondsPerBar = secondsPerBeat * tune.beatsPerBar;
    for (std::size_t k = 0; k < tune.voices.size(); ++k) {
        const double fadeIn = (kStartFadeBars + kStartFadeStaggerBars * k) * secondsPerBar;
        Render(tune.voices[k], secondsPerBeat, fadeIn, left, right);
    }

    Room roomLeft(0), roomRight(23);
    for (std::size_t i = 0; i < frames; ++i) {
        const double send = (left[i] + right[i]) * 0.5 * 0.03;
        left[i] += roomLeft.Process(send);
        right[i] += roomRight.Process(send);
    }

    const auto fadeFrames = static_cast<std::size_t>(kEndFade * kRate);
    double peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double fade = frames - i <= fadeFrames
                                ? Rise(static_cast<double>(frames - 1 - i) / kRate, kEndFade)
                                : 1.0;
        left[i] *= fade;
        right[i] *= fade;
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    if (peak <= 0) {
        std::fprintf(stderr, "make_tune: the tune is silent\n");
        return 1;
    }
    const double loudness = IntegratedLoudness(left, right);
    const double gain = std::min(std::pow(10.0, (kLoudness - loudness) / 20), kMaxPeak / peak);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }

    if (!WriteWav(argv[2], left, right)) {
        std::fprintf(stderr, "make_tune: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

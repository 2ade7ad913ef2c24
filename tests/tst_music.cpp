#include "media/Music.h"
#include "platform/AppDirectory.h"
#include "platform/MediaDevice.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioFormat>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <vector>

// The player runs on GStreamer's silent sink (the test's environment hides every real
// one), in real time. A first open starts the audio system, which may build its plugin
// registry first: settling gets a generous bound.
namespace {
constexpr int kSettleMs = 30000;

double Decibels(double level)
{
    return 20 * std::log10(std::max(level, 1e-9));
}

// Root mean square of samples [from, to), relative to full scale.
double Rms(const std::vector<qint16>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

double ProcessCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

class TestMusic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openReportsFromTheEventLoop();
    void startWithTheTunePlaysIt();
    void shortTuneLoops();
    void stopPausesAndCloses();
    void stopWithoutMusicTouchesNothing();
    void unplayableTuneStaysSilent_data();
    void unplayableTuneStaysSilent();
    void failedStartKeepsThePlayingTune();
    void startAfterStopPlaysFromTheBeginning();
    void startWhilePlayingLeavesOneDevice();
    void startsOnTheirWayOpenOneDevice();
    void stopCallsOffAStartOnItsWay();
    void tuneNeverHangsNorSpins_data();
    void tuneNeverHangsNorSpins();
    void generatedTune();

private:
    QString tunePath() const { return m_dir->filePath(QStringLiteral("Rizadu.mp3")); }
    void putTune(const QString& source);
    bool musicPlaying() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMusic::initTestCase()
{
    SetMediaDevicePlugin(QStringLiteral(QUORVALE_MEDIA_PLUGIN));
}

void TestMusic::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    OverrideAppDirectory(m_dir->path());
}

void TestMusic::cleanup()
{
    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    // Every device a test opened has been closed again.
    QCOMPARE(MediaOpenCount(), 0);
    OverrideAppDirectory(QString());
    m_dir.reset();
}

void TestMusic::putTune(const QString& source)
{
    QFile::remove(tunePath());
    QVERIFY(QFile::copy(source, tunePath()));
}

bool TestMusic::musicPlaying() const
{
    return g_musicDevice != 0 && MediaStatusMode(g_musicDevice) == MediaMode::Playing &&
           MediaStatusPosition(g_musicDevice) > 0;
}

void TestMusic::openReportsFromTheEventLoop()
{
    int reports = 0;
    MediaDeviceId reported = 0;
    bool opened = false;
    const MediaDeviceId device =
        MediaOpen(QStringLiteral(QUORVALE_SHORT_TUNE), [&](MediaDeviceId id, bool success) {
            ++reports;
            reported = id;
            opened = success;
        });
    QVERIFY(device != 0);
    QCOMPARE(reports, 0);
    QCOMPARE(MediaStatusMode(device), MediaMode::Opening);
    QVERIFY(!MediaPlayRepeat(device));

    QTRY_COMPARE_WITH_TIMEOUT(reports, 1, kSettleMs);
    QCOMPARE(reported, device);
    QVERIFY(opened);
    QCOMPARE(MediaStatusMode(device), MediaMode::Stopped);
    QVERIFY(MediaClose(device));
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QVERIFY(!MediaClose(device));
}

void TestMusic::startWithTheTunePlaysIt()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    // Nothing is recorded before the open has settled, and nothing waited for it.
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaOpenCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::shortTuneLoops()
{
    putTune(QStringLiteral(QUORVALE_SHORT_TUNE));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    const unsigned int device = g_musicDevice;

    // Half a second long: the position nears the end, then is back at the start.
    qint64 furthest = 0;
    int turns = 0;
    const auto turnedAround = [&] {
        const qint64 position = MediaStatusPosition(device);
        if (furthest >= 300 && position < 150) {
            ++turns;
            furthest = 0;
        }
        furthest = std::max(furthest, position);
        return turns == 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(turnedAround(), kSettleMs);
    QCOMPARE(g_musicDevice, device);
    QCOMPARE(MediaStatusMode(device), MediaMode::Playing);
}

void TestMusic::stopPausesAndCloses()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    const unsigned int device = g_musicDevice;

    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 0);
}

void TestMusic::stopWithoutMusicTouchesNothing()
{
    const MediaDeviceId other = MediaOpen(QStringLiteral(QUORVALE_SHORT_TUNE), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(MediaStatusMode(other), MediaMode::Stopped, kSettleMs);
    QVERIFY(MediaPlayRepeat(other));

    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaStatusMode(other), MediaMode::Playing);
    QCOMPARE(MediaOpenCount(), 1);
    QVERIFY(MediaClose(other));
}

void TestMusic::unplayableTuneStaysSilent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("empty") << QStringLiteral("empty");
    QTest::newRow("text") << QStringLiteral("text");
    // GStreamer opens a picture as a video without sound.
    QTest::newRow("picture") << QStringLiteral("picture");
}

void TestMusic::unplayableTuneStaysSilent()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("empty")) {
        QFile file(tunePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("text")) {
        QFile file(tunePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("[Music]\nvalues=1\n") > 0);
    } else if (kind == QLatin1String("picture")) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(tunePath(), "JPG"));
    }

    StartMusic();
    QCOMPARE(MediaOpenCount(), 1);
    // The failed device closes itself once the open has settled.
    QTRY_COMPARE_WITH_TIMEOUT(MediaOpenCount(), 0, kSettleMs);
    QCOMPARE(g_musicDevice, 0u);
}

void TestMusic::failedStartKeepsThePlayingTune()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    const unsigned int device = g_musicDevice;

    // The playing device keeps its open file; a new open finds none.
    QVERIFY(QFile::remove(tunePath()));
    StartMusic();
    QCOMPARE(MediaOpenCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(MediaOpenCount(), 1, kSettleMs);
    QCOMPARE(g_musicDevice, device);
    QCOMPARE(MediaStatusMode(device), MediaMode::Playing);
}

void TestMusic::startAfterStopPlaysFromTheBeginning()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    const unsigned int first = g_musicDevice;
    QTRY_VERIFY_WITH_TIMEOUT(MediaStatusPosition(first) >= 800, kSettleMs);

    StopMusic();
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(g_musicDevice != 0, kSettleMs);
    QVERIFY(g_musicDevice != first);
    QVERIFY(MediaStatusPosition(g_musicDevice) < 800);
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::startWhilePlayingLeavesOneDevice()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    const unsigned int older = g_musicDevice;

    StartMusic();
    // The tune plays on until the new device is ready to take over.
    QCOMPARE(g_musicDevice, older);
    QCOMPARE(MediaOpenCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(g_musicDevice != older, kSettleMs);
    QCOMPARE(MediaStatusMode(older), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
}

void TestMusic::startsOnTheirWayOpenOneDevice()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    StartMusic();
    QCOMPARE(MediaOpenCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::stopCallsOffAStartOnItsWay()
{
    putTune(QStringLiteral(QUORVALE_TUNE));
    StartMusic();
    StopMusic();
    QCOMPARE(MediaOpenCount(), 0);

    // By the time a later open has settled, the called-off one would have too.
    bool settled = false;
    const MediaDeviceId probe =
        MediaOpen(tunePath(), [&settled](MediaDeviceId, bool) { settled = true; });
    QTRY_VERIFY_WITH_TIMEOUT(settled, kSettleMs);
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaOpenCount(), 1);
    QVERIFY(MediaClose(probe));
}

void TestMusic::tuneNeverHangsNorSpins_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("plays"); // at the end
    QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo") << false;
    QTest::newRow("regular") << QStringLiteral("regular") << true;
    QTest::newRow("overwritten with text while playing") << QStringLiteral("text") << false;
    QTest::newRow("emptied while playing") << QStringLiteral("emptied") << false;
}

// Whatever is put in the tune's place, the event loop keeps turning, the process comes
// back to idle and never holds more than one device.
void TestMusic::tuneNeverHangsNorSpins()
{
    QFETCH(QString, kind);
    QFETCH(bool, plays);

    const bool whilePlaying = kind == QLatin1String("text") || kind == QLatin1String("emptied");
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(tunePath()).constData(), 0600), 0);
    } else if (kind == QLatin1String("link to fifo")) {
        const QString fifo = m_dir->filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, tunePath()));
    } else {
        putTune(QStringLiteral(QUORVALE_TUNE));
    }

    int ticks = 0;
    int mostDevices = 0;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, this, [&] {
        ++ticks;
        mostDevices = std::max(mostDevices, MediaOpenCount());
    });
    heartbeat.start(20);

    StartMusic();
    if (whilePlaying) {
        QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
        QFile tune(tunePath()); // the same file, written in place
        QVERIFY(tune.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (kind == QLatin1String("text"))
            QVERIFY(tune.write("[Music]\nvalues=1\n") > 0);
        tune.close();
    }
    if (plays)
        QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(MediaOpenCount(), 0, kSettleMs);

    // A short look at the processor time: far below a busy core (a spinning player took
    // most of one), with a wide margin for a loaded machine.
    const int ticksBefore = ticks;
    const double cpuBefore = ProcessCpuSeconds();
    QTest::qWait(1000);
    const double busy = ProcessCpuSeconds() - cpuBefore;
    QVERIFY2(busy < 0.3, qPrintable(QStringLiteral("%1 s of processor time in 1 s").arg(busy)));
    QVERIFY2(ticks - ticksBefore >= 10, qPrintable(QString::number(ticks - ticksBefore)));
    QCOMPARE(musicPlaying(), plays);
    QVERIFY(mostDevices <= 1);

    // A start after the breakdown tries again.
    if (whilePlaying) {
        putTune(QStringLiteral(QUORVALE_TUNE));
        StartMusic();
        QTRY_VERIFY_WITH_TIMEOUT(musicPlaying(), kSettleMs);
        QCOMPARE(MediaOpenCount(), 1);
    }
}

// The tune as it ships: decodable, 30 to 90 seconds, its peak below -6 dBFS, quiet (a
// classroom of machines plays it at once), quiet where the loop turns, so the silence
// that MP3 frames add there is not heard as a gap, and rising gently where it starts.
void TestMusic::generatedTune()
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(2);
    format.setSampleRate(44100);
    QAudioDecoder decoder;
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(QStringLiteral(QUORVALE_TUNE)));
    std::vector<qint16> samples;
    QAudioFormat decoded;
    connect(&decoder, &QAudioDecoder::bufferReady, this, [&] {
        const QAudioBuffer buffer = decoder.read();
        decoded = buffer.format();
        const auto* data = buffer.constData<qint16>();
        samples.insert(samples.end(), data, data + buffer.sampleCount());
    });
    QSignalSpy finished(&decoder, &QAudioDecoder::finished);
    QSignalSpy failed(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error));
    decoder.start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), kSettleMs);
    QVERIFY2(failed.isEmpty(), qPrintable(decoder.errorString()));
    QCOMPARE(decoded, format);

    const std::size_t perSecond = 2 * 44100;
    const double seconds = static_cast<double>(samples.size()) / perSecond;
    QVERIFY2(seconds >= 30 && seconds <= 90, qPrintable(QString::number(seconds)));

    const auto peak = std::max_element(samples.begin(), samples.end(), [](qint16 a, qint16 b) {
        return std::abs(a) < std::abs(b);
    });
    const double peakDb = Decibels(std::abs(*peak) / 32768.0);
    QVERIFY2(peakDb < -6, qPrintable(QString::number(peakDb)));

    const double loudnessDb = Decibels(Rms(samples, 0, samples.size()));
    QVERIFY2(loudnessDb > -32 && loudnessDb < -22, qPrintable(QString::number(loudnessDb)));

    // The last tenth of a second lies far below the tune's level, and the first notes
    // rise from silence instead of stepping in at full level: no click where it turns.
    const double endDb = Decibels(Rms(samples, samples.size() - perSecond / 10, samples.size()));
    QVERIFY2(endDb < loudnessDb - 30, qPrintable(QString::number(endDb)));
    qInfo("peak %.1f dBFS, level %.1f dBFS, end %.1f dBFS", peakDb, loudnessDb, endDb);
    const auto onset =
        std::find_if(samples.begin(), samples.end(), [](qint16 sample) { return sample != 0; });
    // From the left sample of the first frame that sounds.
    const auto from = static_cast<std::size_t>(onset - samples.begin()) & ~std::size_t{1};
    const double startDb = Decibels(Rms(samples, from, from + perSecond / 1000));
    QVERIFY2(startDb < loudnessDb - 10, qPrintable(QString::number(startDb)));
    // The voices come in over the first bars rather than all at once.
    const double firstHalfSecondDb = Decibels(Rms(samples, from, from + perSecond / 2));
    QVERIFY2(firstHalfSecondDb < loudnessDb - 8, qPrintable(QString::number(firstHalfSecondDb)));
    qInfo("first half second %.1f dBFS", firstHalfSecondDb);
}

QTEST_MAIN(TestMusic)

#include "tst_music.moc"

#include "FakeMediaBackend.h"
#include "media/MediaDevice.h"
#include "media/Music.h"
#include "platform/AppDirectory.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioFormat>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

// The music's logic plays on a fake sound system the test steps by hand; one smoke test
// plays the shipped tune on the real one, on GStreamer's silent sink (the test's
// environment hides every real one).
namespace {
// A first open of the real player starts the audio system, which may build its plugin
// registry first: the bound is only there so that a broken player fails the test
// instead of hanging it.
constexpr int kRealSettleMs = 30000;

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

} // namespace

class TestMusic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openReportsFromTheEventLoop();
    void onlyARegularFileReachesTheSoundSystem_data();
    void onlyARegularFileReachesTheSoundSystem();
    void startWithTheTunePlaysIt();
    void unplayableTuneStaysSilent_data();
    void unplayableTuneStaysSilent();
    void stopPausesAndCloses();
    void stopWithoutMusicTouchesNothing();
    void failedStartKeepsThePlayingTune_data();
    void failedStartKeepsThePlayingTune();
    void startAfterStopPlaysFromTheBeginning();
    void startWhilePlayingLeavesOneDevice();
    void startsOnTheirWayOpenOneDevice();
    void stopCallsOffAStartOnItsWay_data();
    void stopCallsOffAStartOnItsWay();
    void brokenPlaybackClosesAndAStartTriesAfresh();
    void realPlaybackSmoke();
    void generatedTune();

private:
    QString tunePath() const { return m_dir->filePath(QStringLiteral("Rizadu.mp3")); }
    void putTune(const QByteArray& content = FakeMediaBackend::kTune);
    // Lets the queued opens reach the sound system.
    static void turnEventLoop() { QCoreApplication::processEvents(); }
    bool musicPlaying() const;
    // Starts the music and lets it settle: the device that plays.
    unsigned int startPlaying();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMediaBackend> m_backend;
};

void TestMusic::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    OverrideAppDirectory(m_dir->path());
    m_backend = std::make_unique<FakeMediaBackend>();
    SetMediaBackend(m_backend.get());
}

void TestMusic::cleanup()
{
    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    // Every device a test opened has been closed again, and with it its playback.
    QCOMPARE(MediaOpenCount(), 0);
    QVERIFY(m_backend->live().empty());
    SetMediaBackend(nullptr);
    m_backend.reset();
    OverrideAppDirectory(QString());
    m_dir.reset();
}

void TestMusic::putTune(const QByteArray& content)
{
    QFile::remove(tunePath());
    QFile file(tunePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

bool TestMusic::musicPlaying() const
{
    return g_musicDevice != 0 && MediaStatusMode(g_musicDevice) == MediaMode::Playing;
}

unsigned int TestMusic::startPlaying()
{
    StartMusic();
    turnEventLoop();
    m_backend->SettleAll();
    return g_musicDevice;
}

void TestMusic::openReportsFromTheEventLoop()
{
    putTune();
    int reports = 0;
    MediaDeviceId reported = 0;
    bool opened = false;
    const MediaDeviceId device = MediaOpen(tunePath(), [&](MediaDeviceId id, bool success) {
        ++reports;
        reported = id;
        opened = success;
    });
    QVERIFY(device != 0);
    QCOMPARE(m_backend->opens, 0); // not from inside MediaOpen
    QCOMPARE(MediaStatusMode(device), MediaMode::Opening);
    QVERIFY(!MediaPlayRepeat(device));

    turnEventLoop();
    QCOMPARE(m_backend->opens, 1);
    QCOMPARE(reports, 0);
    m_backend->SettleAll();
    QCOMPARE(reports, 1);
    QCOMPARE(reported, device);
    QVERIFY(opened);
    QCOMPARE(MediaStatusMode(device), MediaMode::Stopped);
    QVERIFY(MediaPlayRepeat(device));
    QCOMPARE(MediaStatusMode(device), MediaMode::Playing);
    QVERIFY(MediaClose(device));
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QVERIFY(!MediaClose(device));
    QCOMPARE(reports, 1);
}

void TestMusic::onlyARegularFileReachesTheSoundSystem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo");
}

// A FIFO would hang the player, which opens what it is given.
void TestMusic::onlyARegularFileReachesTheSoundSystem()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(tunePath()));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(tunePath()).constData(), 0600), 0);
    } else if (kind == QLatin1String("link to fifo")) {
        const QString fifo = m_dir->filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, tunePath()));
    }

    bool settled = false;
    bool opened = true;
    const MediaDeviceId device = MediaOpen(tunePath(), [&](MediaDeviceId, bool success) {
        settled = true;
        opened = success;
    });
    turnEventLoop();
    QVERIFY(settled);
    QVERIFY(!opened);
    QCOMPARE(m_backend->opens, 0);
    // A failed device is closed before its report.
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 0);
}

void TestMusic::startWithTheTunePlaysIt()
{
    putTune();
    StartMusic();
    // Nothing is recorded before the open has settled, and nothing waited for it.
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaOpenCount(), 1);
    turnEventLoop();
    QCOMPARE(g_musicDevice, 0u);
    m_backend->SettleAll();
    QVERIFY(musicPlaying());
    QCOMPARE(m_backend->live().front()->path, tunePath());
    QCOMPARE(m_backend->playingCount(), 1);
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::unplayableTuneStaysSilent_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("no tune in it") << QByteArray("[Music]\nvalues=1\n");
}

void TestMusic::unplayableTuneStaysSilent()
{
    QFETCH(QByteArray, content);
    if (!content.isNull())
        putTune(content);

    StartMusic();
    QCOMPARE(MediaOpenCount(), 1);
    turnEventLoop();
    m_backend->SettleAll();
    // The failed device closed itself once the open had settled; nothing is said.
    QCOMPARE(MediaOpenCount(), 0);
    QCOMPARE(g_musicDevice, 0u);
    QVERIFY(m_backend->live().empty());
}

void TestMusic::stopPausesAndCloses()
{
    putTune();
    const unsigned int device = startPlaying();
    QVERIFY(musicPlaying());

    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 0);
    QVERIFY(m_backend->live().empty());
}

void TestMusic::stopWithoutMusicTouchesNothing()
{
    putTune();
    const MediaDeviceId other = MediaOpen(tunePath(), nullptr);
    turnEventLoop();
    m_backend->SettleAll();
    QVERIFY(MediaPlayRepeat(other));

    StopMusic();
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(MediaStatusMode(other), MediaMode::Playing);
    QCOMPARE(m_backend->playingCount(), 1);
    QVERIFY(MediaClose(other));
}

void TestMusic::failedStartKeepsThePlayingTune_data()
{
    QTest::addColumn<QByteArray>("content"); // null: the file is removed
    QTest::newRow("tune removed") << QByteArray();
    QTest::newRow("tune overwritten with text") << QByteArray("not a tune");
}

void TestMusic::failedStartKeepsThePlayingTune()
{
    QFETCH(QByteArray, content);
    putTune();
    const unsigned int device = startPlaying();
    // Paused by hand: the failed start tells the recorded device to play.
    QVERIFY(MediaPause(device));

    // The playing device keeps its open file; a new open finds no tune.
    if (content.isNull())
        QVERIFY(QFile::remove(tunePath()));
    else
        putTune(content);
    StartMusic();
    QCOMPARE(MediaOpenCount(), 2);
    turnEventLoop();
    m_backend->SettleAll();
    QCOMPARE(MediaOpenCount(), 1);
    QCOMPARE(g_musicDevice, device);
    QCOMPARE(MediaStatusMode(device), MediaMode::Playing);
    QCOMPARE(m_backend->playingCount(), 1);
}

void TestMusic::startAfterStopPlaysFromTheBeginning()
{
    putTune();
    const unsigned int first = startPlaying();
    m_backend->Advance(5000);
    QCOMPARE(MediaStatusPosition(first), 5000);

    StopMusic();
    const unsigned int second = startPlaying();
    QVERIFY(second != 0);
    QVERIFY(second != first);
    QVERIFY(musicPlaying());
    QCOMPARE(MediaStatusPosition(second), 0);
    m_backend->Advance(100);
    QCOMPARE(MediaStatusPosition(second), 100);
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::startWhilePlayingLeavesOneDevice()
{
    putTune();
    const unsigned int older = startPlaying();

    StartMusic();
    turnEventLoop();
    // The tune plays on until the new device is ready to take over.
    QCOMPARE(g_musicDevice, older);
    QCOMPARE(MediaOpenCount(), 2);
    QCOMPARE(MediaStatusMode(older), MediaMode::Playing);
    m_backend->SettleAll();
    QVERIFY(g_musicDevice != older);
    QVERIFY(musicPlaying());
    QCOMPARE(MediaStatusMode(older), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 1);
    QCOMPARE(m_backend->live().size(), 1u);
    QCOMPARE(m_backend->playingCount(), 1);
}

void TestMusic::startsOnTheirWayOpenOneDevice()
{
    putTune();
    StartMusic();
    StartMusic();
    QCOMPARE(MediaOpenCount(), 1);
    turnEventLoop();
    // Only the latest start counts; the one it called off never reached the player.
    QCOMPARE(m_backend->opens, 1);
    m_backend->SettleAll();
    QVERIFY(musicPlaying());
    QCOMPARE(MediaOpenCount(), 1);
}

void TestMusic::stopCallsOffAStartOnItsWay_data()
{
    QTest::addColumn<bool>("reachedPlayer");
    QTest::newRow("before it reached the player") << false;
    QTest::newRow("while the player opens it") << true;
}

void TestMusic::stopCallsOffAStartOnItsWay()
{
    QFETCH(bool, reachedPlayer);
    putTune();
    StartMusic();
    if (reachedPlayer) {
        turnEventLoop();
        QCOMPARE(m_backend->live().size(), 1u);
    }
    StopMusic();
    QCOMPARE(MediaOpenCount(), 0);
    // The playback on its way is gone, so it can never settle and play.
    QVERIFY(m_backend->live().empty());
    turnEventLoop();
    m_backend->SettleAll();
    QCOMPARE(g_musicDevice, 0u);
    QCOMPARE(m_backend->opens, reachedPlayer ? 1 : 0);
}

void TestMusic::brokenPlaybackClosesAndAStartTriesAfresh()
{
    putTune();
    const unsigned int device = startPlaying();
    m_backend->BreakDown(*m_backend->live().front());
    // Gone as if closed, without a word; its number stays until the next start or stop.
    QCOMPARE(MediaStatusMode(device), MediaMode::NotOpen);
    QCOMPARE(MediaOpenCount(), 0);
    QCOMPARE(g_musicDevice, device);

    const unsigned int again = startPlaying();
    QVERIFY(again != device);
    QVERIFY(musicPlaying());
    QCOMPARE(MediaOpenCount(), 1);
}

// The real player, on the silent sink: it refuses a picture (a video without sound to
// it), plays the shipped tune, and gives up on a tune overwritten while it plays.
void TestMusic::realPlaybackSmoke()
{
    SetMediaBackend(nullptr);
    SetMediaDevicePlugin(QStringLiteral(QUORVALE_MEDIA_PLUGIN));

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(tunePath(), "JPG"));
    StartMusic();
    QTRY_COMPARE_WITH_TIMEOUT(MediaOpenCount(), 0, kRealSettleMs);
    QCOMPARE(g_musicDevice, 0u);

    QFile::remove(tunePath());
    QVERIFY(QFile::copy(QStringLiteral(QUORVALE_TUNE), tunePath()));
    StartMusic();
    QTRY_VERIFY_WITH_TIMEOUT(musicPlaying() && MediaStatusPosition(g_musicDevice) > 0,
                             kRealSettleMs);
    QCOMPARE(MediaOpenCount(), 1);

    QFile tune(tunePath()); // the same file, written in place
    QVERIFY(tune.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(tune.write("[Music]\nvalues=1\n") > 0);
    tune.close();
    QTRY_COMPARE_WITH_TIMEOUT(MediaOpenCount(), 0, kRealSettleMs);
    SetMediaBackend(m_backend.get());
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
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), kRealSettleMs);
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

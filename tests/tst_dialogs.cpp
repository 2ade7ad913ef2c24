/*
 * Drives the time-limit and background dialogs with real clicks and keys, first on their own and
 * then through the main window's menu commands. A test fills the settings of a fresh
 * ExamEnvironment, builds a dialog on them, operates it and checks its widgets, its painted pixels
 * and the signals it sends. On their own the dialogs must leave the settings and set.ini
 * untouched. Through the main window the same clicks must reach both. The fake sound system and
 * the global music device are shared by the whole run, so a test that may start music has to stop
 * it before it ends.
 */
#include "DialogTestSupport.h"
#include "ExamTestSupport.h"
#include "FakeMediaBackend.h"
#include "FullDisk.h"
#include "TestFiles.h"
#include "app/CMainFrame.h"
#include "dialogs/CDialogBei.h"
#include "dialogs/CDialogTimeSet.h"
#include "media/MediaDevice.h"
#include "media/Music.h"
#include "platform/PrivateProfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Holds a comment line and a section of its own beside the known keys, so a byte-for-byte
// comparison also notices a rewrite that keeps the values but loses the rest. The tests that load
// it move to other values, such as 25 minutes against the 10 here, so that a change that leaked
// through would show.
const QByteArray SavedFile = QByteArrayLiteral("; kept by hand\n"
                                               "[PicSet]\nautoset=1\npicindex=3\n"
                                               "[TimeSet]\nistimer=1\ntimers=10\n"
                                               "[Music]\nvalues=1\n"
                                               "[Other]\nname=value\n");

QString settingsPath(const ExamEnvironment& env)
{
    return env.folder() + QStringLiteral("/set.ini");
}

// One key of the saved file as text; "absent" when the file or the key is missing.
QByteArray savedValue(const ExamEnvironment& env, const char* section, const char* key)
{
    return GetPrivateProfileString(section, key, "absent", settingsPath(env));
}

// The wording once the slider has set the label. It differs from the text the label is built with,
// which timeDialogOpens spells out itself, so the two cannot be mistaken for each other.
QString timeLabel(int minutes)
{
    return QStringLiteral("你设定的时间为:%1分钟").arg(minutes);
}

// A picture of four coloured quarters, so stretching and orientation both show.
const QRgb TopLeft = qRgb(200, 40, 40);
const QRgb TopRight = qRgb(40, 40, 200);
const QRgb BottomLeft = qRgb(40, 160, 40);
const QRgb BottomRight = qRgb(230, 200, 40);

// The image is first filled with the bottom-right colour, then three 80 by 60 rectangles cover the
// other quarters of its 160 by 120 pixels. Passing another topLeft gives a picture that can be
// told from the usual one by one pixel. A failed QVERIFY in here marks the test as failed but
// returns from this helper only, so the caller runs on.
void writePicture(const ExamEnvironment& env, int index, QRgb topLeft = TopLeft)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(BottomRight);
    QPainter painter(&image);
    painter.fillRect(0, 0, 80, 60, QColor(topLeft));
    painter.fillRect(80, 0, 80, 60, QColor(TopRight));
    painter.fillRect(0, 60, 80, 60, QColor(BottomLeft));
    // The painter must let go of the image before it is saved.
    painter.end();
    QVERIFY(image.save(env.backgroundPath(QString::number(index)), "JPG", 95));
}

// The device number is tested first, so the mode is asked for only when there is a device; 0
// stands for no music.
bool musicPlaying()
{
    return g_musicDevice != 0 && MediaStatusMode(g_musicDevice) == MediaMode::Playing;
}

// JPEG is lossy and the preview is stretched, so colours are compared channel by channel with some
// room, the limit included. The quarters stay distinct at 24: TopLeft has red 200 and BottomRight
// red 230, a difference of 30, which is already too much.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

enum class Ending
{
    CancelButton,
    EscapeKey,
    CloseBox
};

// Ends either kind of dialog in the way a user could. The cancel button is looked up by its text
// because only a plain QDialog is known here. Escape and closing the window reach the dialog's
// rejection by other routes than the button, which is why timeDialogCancel tries each of them.
void endWith(QDialog& dialog, Ending ending)
{
    switch (ending) {
    case Ending::CancelButton: {
        const auto buttons = dialog.findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            if (button->text() == QStringLiteral("取消"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        break;
    }
    case Ending::EscapeKey:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Ending::CloseBox:
        dialog.close();
        break;
    }
}

// What may stand in a picture's place instead of a picture.
enum class Unreadable
{
    Missing,
    Folder,
    Fifo,
    Empty,
    Oversized
};

// Whatever stands at the path is removed first, since mkdir and mkfifo fail on a name that is
// taken. For Missing that removal is all there is to do, and it does no harm when there was no
// file.
void makeUnreadable(const ExamEnvironment& env, int index, Unreadable kind)
{
    const QString path = env.backgroundPath(QString::number(index));
    QFile::remove(path);
    switch (kind) {
    case Unreadable::Missing:
        break;
    case Unreadable::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Unreadable::Fifo:
        // Opening a FIFO for reading normally waits until somebody writes to it, so code that
        // simply opened this path would hang instead of reporting an error.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Unreadable::Empty:
        writeFile(path, QByteArray());
        break;
    // One byte above the limit is the smallest size that has to be refused, so this also pins the
    // limit itself.
    case Unreadable::Oversized: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(CPicture::kMaxFileSize + 1)); // sparse: nothing is really written
        break;
    }
    }
}

// The steps that save the settings file.
enum class SaveStep
{
    TimeConfirm,
    BackgroundConfirm,
    MusicOn,
    MusicOff
};

// The widgets that Tab visits, in order, from the dialog's first child on.
QList<QWidget*> tabStops(QDialog& dialog)
{
    QList<QWidget*> stops;
    // The focus chain is a ring that runs through the dialog itself, so coming back to the dialog
    // ends the walk.
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
        // Only the focus policy counts: StrongFocus contains the TabFocus bit and is listed, while
        // ClickFocus and NoFocus are left out. Both buttons of a radio pair are therefore listed,
        // whichever of them is checked.
        if ((w->focusPolicy() & Qt::TabFocus) != 0)
            stops.append(w);
    }
    return stops;
}

// Tests must come through here before they check widgets. Events posted during show() have to be
// delivered first; until then the time dialog's label, for one, still has its first wording.
void showDialog(QDialog& dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents(); // what the dialog posted to itself on showing
}

// The main window with its view as the program sets it up; its menu commands open the
// dialogs and keep what they report.
void setUpFrame(CMainFrame& frame)
{
    // viewTimeLimit and viewBackground repeat these three steps in the same order, so a change
    // here belongs there too. The resize comes last and fixes the view's size for the test.
    frame.FitToForm();
    frame.view()->OnInitialUpdate();
    frame.view()->resize(1000, 743);
}

} // namespace

// Lets the enums travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, after the unnamed namespace that declares the types.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(SaveStep)
Q_DECLARE_METATYPE(Unreadable)

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The music plays on a sound system that settles every open at once.
    void initTestCase()
    {
        // Set before the backend is installed, so that even the first open settles at once.
        m_sound.autoSettle = true;
        SetMediaBackend(&m_sound);
    }
    // The backend is a member of this object, so it is withdrawn while the object still exists.
    void cleanupTestCase() { SetMediaBackend(nullptr); }
    void templateLayout();

    // Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
    // _data is not a test: it fills the table for the slot of the same name, which then runs once
    // for each row.
    void timeDialogOpens_data();
    void timeDialogOpens();
    void timeDialogFollowsSlider_data();
    void timeDialogFollowsSlider();
    void timeDialogCancel_data();
    void timeDialogCancel();
    void timeDialogPaint();

    void backgroundDialogOpens_data();
    void backgroundDialogOpens();
    void backgroundDialogConfirm_data();
    void backgroundDialogConfirm();
    void musicClicksAreReported_data();
    void musicClicksAreReported();
    void musicClicks_data();
    void musicClicks();
    void preview_data();
    void preview();
    void previewDecodesOncePerFileVersion();
    void unreadablePicture_data();
    void unreadablePicture();
    void unreadablePictureAtOpening_data();
    void unreadablePictureAtOpening();

    void radioButtonTakesClickAnywhereInItsRectangle_data();
    void radioButtonTakesClickAnywhereInItsRectangle();

    void failedSave_data();
    void failedSave();

    void viewTimeLimit_data();
    void viewTimeLimit();
    void viewBackground_data();
    void viewBackground();

private:
    // One instance serves every test, so a device left open in one row would upset the open and
    // playing counts that later rows compare.
    FakeMediaBackend m_sound;
};

// Rectangles worked out by hand from the templates' dialog units at 1.5 px per unit.
void TestDialogs::templateLayout()
{
    ExamEnvironment env;
    CDialogTimeSet time(env.settings);
    QCOMPARE(time.windowTitle(), QStringLiteral("时间设置"));
    QCOMPARE(time.size(), QSize(378, 219));
    // At 1.5 px per unit a button of 50 by 14 units becomes 75 by 21 px, and the slider's 345 px
    // are 230 units. A wrong scale or rounding therefore shows up in several of these rectangles
    // at once.
    QCOMPARE(time.okButton()->geometry(), QRect(77, 188, 75, 21));
    QCOMPARE(time.cancelButton()->geometry(), QRect(215, 188, 75, 21));
    QCOMPARE(time.minutesSlider()->geometry(), QRect(17, 96, 345, 29));
    QCOMPARE(time.minutesLabel()->geometry(), QRect(72, 152, 263, 12));
    QCOMPARE(time.LabelFrameRect(), QRect(17, 135, 345, 42));
    QCOMPARE(time.minutesSlider()->tickPosition(), QSlider::NoTicks);
    // "宋体", asked for by the faces installed for it.
    QCOMPARE(time.font().families(), InstalledFamilies(kFaceSong));
    QCOMPARE(tabStops(time), (QList<QWidget*>{time.okButton(), time.cancelButton(), time.timerYes(),
                                              time.timerNo(), time.minutesSlider()}));

    CDialogBei background(env.settings);
    QCOMPARE(background.windowTitle(), QStringLiteral("背景图设置"));
    QCOMPARE(background.size(), QSize(548, 264));
    QCOMPARE(background.okButton()->geometry(), QRect(365, 233, 75, 21));
    QCOMPARE(background.cancelButton()->geometry(), QRect(462, 233, 75, 21));
    QCOMPARE(background.PreviewRect(), QRect(200, 21, 337, 201));
    // Position and width only: the combo box's height is not pinned down here.
    QCOMPARE(background.picList()->geometry().topLeft(), QPoint(23, 99));
    QCOMPARE(background.picList()->width(), 160);
    QCOMPARE(
        tabStops(background),
        (QList<QWidget*>{background.okButton(), background.cancelButton(), background.picList(),
                         background.autoRotate(), background.fixedPicture(), background.musicOn(),
                         background.musicOff()}));

    QStringList texts;
    QList<int> data;
    // Each entry carries the picture index that gets stored, which is its row less one: row 0 is
    // "无背景" with -1, row 4 is "3.jpg" with 3. Other tests rely on this when they call
    // setCurrentIndex(0) to choose no picture.
    for (int i = 0; i < background.picList()->count(); ++i) {
        texts.append(background.picList()->itemText(i));
        data.append(background.picList()->itemData(i).toInt());
    }
    QCOMPARE(texts, (QStringList{
                        QStringLiteral("无背景"), QStringLiteral("0.jpg"), QStringLiteral("1.jpg"),
                        QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"),
                        QStringLiteral("5.jpg"), QStringLiteral("6.jpg"), QStringLiteral("7.jpg"),
                        QStringLiteral("8.jpg"), QStringLiteral("9.jpg")}));
    QCOMPARE(data, (QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Both open with the focus on "确定", their first tab stop.
    for (QDialog* dialog : {static_cast<QDialog*>(&time), static_cast<QDialog*>(&background)}) {
        showDialog(*dialog);
        // QApplication::focusWidget() answers for the active window only, so the check has to wait
        // for activation. Each dialog is closed before the next one is shown.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The cast gives null both when nothing has the focus and when it is on another kind of
        // widget, so the check that follows must come before the text is read.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->text(), QStringLiteral("确定"));
        dialog->close();
    }
}

void TestDialogs::timeDialogOpens_data()
{
    QTest::addColumn<int>("isTimer");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("yesChecked");
    QTest::addColumn<int>("shownMinutes");

    QTest::newRow("defaults") << 1 << 10 << true << 10;
    // The slider runs from 1 to 30, and a stored number outside that range is drawn to the nearer
    // end: 45 becomes 30, and 0 becomes 1 in the next row.
    QTest::newRow("45 shows 30") << 1 << 45 << true << 30;
    QTest::newRow("0 shows 1") << 1 << 0 << true << 1;
    // Only the stored value 1 means "是"; 2 and 0 both open with "否" checked.
    QTest::newRow("isTimer 2 is 否") << 2 << 10 << false << 10;
    QTest::newRow("isTimer 0 is 否") << 0 << 25 << false << 25;
}

// Looks at the dialog before and after it is shown. For the row with 45, the label first says 45;
// once shown, the label and slider say 30, and "确定" reports 30, while the settings still hold 45
// at the end.
void TestDialogs::timeDialogOpens()
{
    QFETCH(int, isTimer);
    QFETCH(int, minutes);
    QFETCH(bool, yesChecked);
    QFETCH(int, shownMinutes);

    ExamEnvironment env;
    env.settings.isTimer = isTimer;
    env.settings.timerMinutes = minutes;
    CDialogTimeSet dialog(env.settings);
    // Until the slider first shows, the label holds the stored number in its first wording.
    QCOMPARE(dialog.minutesLabel()->text(),
             QStringLiteral("你设定的答题时间为:%1分钟").arg(minutes));

    showDialog(dialog);
    QCOMPARE(dialog.timerYes()->isChecked(), yesChecked);
    QCOMPARE(dialog.timerNo()->isChecked(), !yesChecked);
    QCOMPARE(dialog.minutesSlider()->value(), shownMinutes);
    QCOMPARE(dialog.minutesLabel()->text(), timeLabel(shownMinutes));

    // The signal carries the timer choice first and the minutes second. Exactly one is expected
    // for one click.
    QSignalSpy confirmed(&dialog, &CDialogTimeSet::confirmed);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(confirmed.size(), 1);
    QCOMPARE(confirmed[0][0].toBool(), yesChecked);
    QCOMPARE(confirmed[0][1].toInt(), shownMinutes);
    // The dialog only reports; its owner stores and saves (viewTimeLimit).
    QCOMPARE(env.settings.isTimer, isTimer);
    QCOMPARE(env.settings.timerMinutes, minutes);
    QVERIFY(!QFile::exists(settingsPath(env)));
    QVERIFY(env.messages.empty());
}

void TestDialogs::timeDialogFollowsSlider_data()
{
    QTest::addColumn<bool>("drag");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("chooseNo");
    QTest::addColumn<int>("minutes");

    // The default is 10 minutes, so the drag loop starts at 11, the first position that moves the
    // slider.
    QTest::newRow("dragged to 25") << true << QList<int>{} << false << 25;
    // A page is five minutes, so three of them lead from 10 through 15 and 20 to 25.
    QTest::newRow("three pages up")
        << false << QList<int>{Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp} << false << 25;
    QTest::newRow("End") << false << QList<int>{Qt::Key_End} << false << 30;
    QTest::newRow("否, then Home") << false << QList<int>{Qt::Key_Home} << true << 1;
}

void TestDialogs::timeDialogFollowsSlider()
{
    QFETCH(bool, drag);
    QFETCH(QList<int>, keys);
    QFETCH(bool, chooseNo);
    QFETCH(int, minutes);

    ExamEnvironment env;
    CDialogTimeSet dialog(env.settings);
    showDialog(dialog);
    if (chooseNo)
        QTest::mouseClick(dialog.timerNo(), Qt::LeftButton, {}, QPoint(8, 10));
    QSlider* slider = dialog.minutesSlider();
    if (drag) {
        // With the slider held down, each new position is announced as in a real drag. The label
        // is compared at every step, so one that changed only on release would fail at 11.
        slider->setSliderDown(true);
        for (int position = 11; position <= minutes; ++position) {
            slider->setSliderPosition(position);
            QCOMPARE(dialog.minutesLabel()->text(), timeLabel(position)); // while dragging
        }
        slider->setSliderDown(false);
    }
    slider->setFocus();
    for (const int key : keys)
        QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(dialog.minutesLabel()->text(), timeLabel(minutes));
    // "否" must not disable the slider. In the row that chooses it, Home still moves to 1 and "确定"
    // reports false together with 1.
    QVERIFY(slider->isEnabled());

    QSignalSpy confirmed(&dialog, &CDialogTimeSet::confirmed);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.size(), 1);
    QCOMPARE(confirmed[0][0].toBool(), !chooseNo);
    QCOMPARE(confirmed[0][1].toInt(), minutes);
}

void TestDialogs::timeDialogCancel_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("取消") << Ending::CancelButton;
    QTest::newRow("Escape") << Ending::EscapeKey;
    QTest::newRow("close box") << Ending::CloseBox;
}

// Both values are moved away from what the file holds, the timer from 1 to "否" and the minutes
// from 10 to 25, before the dialog is ended. If any way of cancelling passed a change on, the
// signal spy, the settings or the file would show it.
void TestDialogs::timeDialogCancel()
{
    QFETCH(Ending, ending);

    ExamEnvironment env;
    writeFile(settingsPath(env), SavedFile);
    env.settings.Load();
    // A copy by value, taken before the dialog exists, so later changes to the settings cannot
    // reach it.
    const AppSettings before = env.settings;
    CDialogTimeSet dialog(env.settings);
    QSignalSpy confirmed(&dialog, &CDialogTimeSet::confirmed);
    showDialog(dialog);
    QTest::mouseClick(dialog.timerNo(), Qt::LeftButton, {}, QPoint(8, 10));
    dialog.minutesSlider()->setValue(25);
    QCOMPARE(dialog.minutesLabel()->text(), timeLabel(25));

    endWith(dialog, ending);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(confirmed.isEmpty());
    QCOMPARE(env.settings.isTimer, before.isTimer);
    QCOMPARE(env.settings.timerMinutes, before.timerMinutes);
    QCOMPARE(readFile(settingsPath(env)), SavedFile);
    QVERIFY(env.messages.empty());
}

void TestDialogs::timeDialogPaint()
{
    ExamEnvironment env;
    CDialogTimeSet dialog(env.settings);
    showDialog(dialog);
    // The grab contains the dialog with its child widgets in the dialog's own coordinates, so the
    // panel and the label can be addressed by their geometry without conversion.
    const QImage image = dialog.grab().toImage();
    const QRect frame = dialog.LabelFrameRect();
    const QRect label = dialog.minutesLabel()->geometry();
    const QRgb blue = CDialogTimeSet::kLabelColour;

    // The panel: black one-pixel outline, light blue inside, also around the label.
    for (const QPoint corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
    // One pixel inside each edge must already be blue, which limits the outline to a single pixel.
    QCOMPARE(image.pixel(frame.left() + 1, frame.center().y()), blue);
    QCOMPARE(image.pixel(frame.right() - 1, frame.center().y()), blue);
    QCOMPARE(image.pixel(frame.center().x(), frame.top() + 1), blue);
    QCOMPARE(image.pixel(frame.center().x(), frame.bottom() - 1), blue);
    // Four pixels in from the left, x is 21, while the label begins at 72. This pixel therefore
    // belongs to the panel and not to the label's own background.
    QCOMPARE(image.pixel(frame.left() + 4, label.center().y()), blue);

    // The label: red text on the same blue, nothing else. The strokes are thin and
    // smoothed, so red is told by its lead over the other channels.
    int red = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Black, white and grey have a lead of 0 and light blue a negative one, so none of
            // them counts. A half-blended stroke such as (200, 140, 140) has a lead of exactly 60
            // and does.
            if (qRed(p) - std::max(qGreen(p), qBlue(p)) >= 60)
                ++red;
        }
    }
    // A tolerance of 0 counts only exact blue. The label has 263 by 12, that is 3156 pixels, and
    // more than half of them, 1578, must be untouched background; a label filled with another
    // colour fails here.
    const int onBlue = CountPixelsNear(image, label, blue, 0);
    QVERIFY2(red >= 40, qPrintable(QString::number(red)));
    QVERIFY(onBlue > label.width() * label.height() / 2);
    QCOMPARE(image.pixel(label.right() - 1, label.top()), blue);
}

void TestDialogs::backgroundDialogOpens_data()
{
    QTest::addColumn<int>("autoSet");
    QTest::addColumn<int>("picIndex");
    QTest::addColumn<int>("musicOn");
    QTest::addColumn<bool>("rotating");
    QTest::addColumn<QString>("selected"); // empty: no selection
    QTest::addColumn<bool>("musicChecked");

    QTest::newRow("rotating, 3.jpg, music on")
        << 1 << 3 << 1 << true << QStringLiteral("3.jpg") << true;
    // The list ends at 9, so index 12 matches no entry and the box stays without a selection. That
    // differs from -1 in the next row, which selects the real entry "无背景".
    QTest::newRow("fixed, 12 selects nothing, off") << 0 << 12 << 0 << false << QString() << false;
    QTest::newRow("fixed, no picture, music 2 is off")
        << 0 << -1 << 2 << false << QStringLiteral("无背景") << false;
    // As with the timer, only 1 switches rotation on; any other number is taken as a fixed
    // picture.
    QTest::newRow("autoSet 2 is fixed") << 2 << 9 << 1 << false << QStringLiteral("9.jpg") << true;
}

void TestDialogs::backgroundDialogOpens()
{
    QFETCH(int, autoSet);
    QFETCH(int, picIndex);
    QFETCH(int, musicOn);
    QFETCH(bool, rotating);
    QFETCH(QString, selected);
    QFETCH(bool, musicChecked);

    ExamEnvironment env;
    // All ten pictures exist, so no row can bring up an error box for a missing file and the
    // message list must stay empty.
    for (int i = 0; i <= 9; ++i)
        writePicture(env, i);
    env.settings.autoSet = autoSet;
    env.settings.picIndex = picIndex;
    env.settings.musicOn = musicOn;
    CDialogBei dialog(env.settings);
    showDialog(dialog);
    QCOMPARE(dialog.autoRotate()->isChecked(), rotating);
    QCOMPARE(dialog.fixedPicture()->isChecked(), !rotating);
    // The index is checked as well as the text, because an empty text alone would not prove that
    // nothing is selected.
    QCOMPARE(dialog.picList()->currentIndex() >= 0, !selected.isEmpty());
    QCOMPARE(dialog.picList()->currentText(), selected);
    QCOMPARE(dialog.musicOn()->isChecked(), musicChecked);
    QCOMPARE(dialog.musicOff()->isChecked(), !musicChecked);
    QVERIFY(env.messages.empty());
    QVERIFY(!QFile::exists(settingsPath(env))); // opening saves nothing
}

void TestDialogs::backgroundDialogConfirm_data()
{
    QTest::addColumn<int>("autoSet");
    QTest::addColumn<int>("picIndex");
    QTest::addColumn<bool>("clickFixed");
    QTest::addColumn<QString>("choose"); // empty: the list is left alone
    QTest::addColumn<int>("storedAutoSet");
    QTest::addColumn<int>("storedPicIndex");

    // With nothing selected the dialog reports -1, the same as for "无背景", so an index outside the
    // list does not survive "确定".
    QTest::newRow("12 stores -1") << 1 << 12 << false << QString() << 1 << -1;
    QTest::newRow("指定背景图 and 5.jpg") << 1 << 3 << true << QStringLiteral("5.jpg") << 0 << 5;
    // A picture chosen while rotation is on is still reported: the two values travel side by side,
    // here 1 and 7.
    QTest::newRow("7.jpg while rotating") << 1 << 3 << false << QStringLiteral("7.jpg") << 1 << 7;
    QTest::newRow("无背景") << 0 << 4 << false << QStringLiteral("无背景") << 0 << -1;
}

void TestDialogs::backgroundDialogConfirm()
{
    QFETCH(int, autoSet);
    QFETCH(int, picIndex);
    QFETCH(bool, clickFixed);
    QFETCH(QString, choose);
    QFETCH(int, storedAutoSet);
    QFETCH(int, storedPicIndex);

    ExamEnvironment env;
    for (int i = 0; i <= 9; ++i)
        writePicture(env, i);
    env.settings.autoSet = autoSet;
    env.settings.picIndex = picIndex;
    CDialogBei dialog(env.settings);
    showDialog(dialog);
    if (clickFixed)
        QTest::mouseClick(dialog.fixedPicture(), Qt::LeftButton, {}, QPoint(8, 10));
    if (!choose.isEmpty())
        dialog.picList()->setCurrentIndex(dialog.picList()->findText(choose));
    // The list and the radio buttons do not steer each other.
    QCOMPARE(dialog.autoRotate()->isChecked(), storedAutoSet == 1);

    // Both spies are attached after the choices are made, so they hold only what the click on "确定"
    // sends. That click must not report the music switch again.
    QSignalSpy confirmed(&dialog, &CDialogBei::pictureConfirmed);
    QSignalSpy music(&dialog, &CDialogBei::musicSwitched);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(confirmed.size(), 1);
    QCOMPARE(confirmed[0][0].toBool(), storedAutoSet == 1);
    QCOMPARE(confirmed[0][1].toInt(), storedPicIndex);
    QVERIFY(music.isEmpty());
    // The dialog only reports; its owner stores and saves (viewBackground).
    QCOMPARE(env.settings.autoSet, autoSet);
    QCOMPARE(env.settings.picIndex, picIndex);
    QVERIFY(!QFile::exists(settingsPath(env)));
    QVERIFY(env.messages.empty());
}

void TestDialogs::musicClicksAreReported_data()
{
    // Same rows as musicClicks; the finalMusic column is simply not fetched here.
    musicClicks_data();
}

// Every click is reported, also on the button already checked; the dialog itself
// neither plays nor saves.
void TestDialogs::musicClicksAreReported()
{
    QFETCH(int, musicOn);
    QFETCH(QStringList, clicks);

    ExamEnvironment env;
    // With a tune in place, finding no open device at the end means that the dialog did not try to
    // play, not that there was nothing to play.
    writeFile(env.folder() + QStringLiteral("/Rizadu.mp3"), FakeMediaBackend::kTune);
    env.settings.musicOn = musicOn;
    CDialogBei dialog(env.settings);
    QSignalSpy switched(&dialog, &CDialogBei::musicSwitched);
    showDialog(dialog);
    for (const QString& click : clicks) {
        const bool on = click == QStringLiteral("开");
        QTest::mouseClick(on ? dialog.musicOn() : dialog.musicOff(), Qt::LeftButton, {},
                          QPoint(8, 10));
        QCOMPARE(switched.size(), 1);
        // Taking the entry out empties the spy, so the size check expects 1 again for the next
        // click.
        QCOMPARE(switched.takeFirst()[0].toBool(), on);
        QCOMPARE(dialog.musicOn()->isChecked(), on);
    }
    // Gives anything the clicks may have queued a chance to run before the devices are counted.
    QCoreApplication::processEvents();
    QCOMPARE(MediaOpenCount(), 0);
    QCOMPARE(env.settings.musicOn, musicOn);
    QVERIFY(!QFile::exists(settingsPath(env)));
}

void TestDialogs::musicClicks_data()
{
    QTest::addColumn<int>("musicOn");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("finalMusic");

    QTest::newRow("关 then 取消") << 1 << QStringList{QStringLiteral("关")} << 0;
    // The setting stays 1 in this row, yet the click must still save and start the tune anew.
    QTest::newRow("开 while on") << 1 << QStringList{QStringLiteral("开")} << 1;
    QTest::newRow("关 while off") << 0 << QStringList{QStringLiteral("关")} << 0;
    QTest::newRow("关 then 开") << 1 << QStringList{QStringLiteral("关"), QStringLiteral("开")}
                                << 1;
}

// The music switch as the main window keeps it: saved and followed at each click.
void TestDialogs::musicClicks()
{
    QFETCH(int, musicOn);
    QFETCH(QStringList, clicks);
    QFETCH(int, finalMusic);

    ExamEnvironment env;
    writeFile(env.folder() + QStringLiteral("/Rizadu.mp3"), FakeMediaBackend::kTune);
    writePicture(env, 3);
    env.settings.autoSet = 1;
    env.settings.picIndex = 3;
    env.settings.musicOn = musicOn;
    // When the setting is on, the music has to be playing before the first click, so that "关" has
    // something to stop and "开" has an older device to replace.
    if (musicOn == 1) {
        StartMusic(); // as the program does at start-up
        QTRY_VERIFY(musicPlaying());
    }
    CMainFrame frame{env.settings};
    setUpFrame(frame);
    // A rotating background has had its random pick by now.
    const int picIndex = env.settings.picIndex;
    // The answer is registered before SetBackground() opens the dialog and runs while it is open.
    // A failed check leaves only this lambda, so without the guard inside it the dialog would stay
    // open and the command would not return.
    answerNextDialog<CDialogBei>([&](CDialogBei& dialog) {
        // However the checks end, "取消" ends the dialog.
        const auto cancel = qScopeGuard([&] { endWith(dialog, Ending::CancelButton); });
        // A picture choice that "取消" must drop, made before the clicks that it must keep.
        QTest::mouseClick(dialog.fixedPicture(), Qt::LeftButton, {}, QPoint(8, 10));
        dialog.picList()->setCurrentIndex(0);

        for (const QString& click : clicks) {
            const bool on = click == QStringLiteral("开");
            // Zero when the music is off. In the row "开 while on" it is the device already
            // playing, and only a different number proves a restart.
            const unsigned int before = g_musicDevice;
            // Removed before each click, so the value read afterwards can only come from that
            // click's save. Otherwise a "1" left from earlier would pass for a new one.
            QFile::remove(settingsPath(env));
            QTest::mouseClick(on ? dialog.musicOn() : dialog.musicOff(), Qt::LeftButton, {},
                              QPoint(8, 10));
            // Saved at once, on every click.
            QCOMPARE(savedValue(env, "Music", "values"), on ? QByteArray("1") : QByteArray("0"));
            QCOMPARE(env.settings.musicOn, on ? 1 : 0);
            // Starting is waited for, because playback begins through the event loop. Stopping is
            // checked straight away: after "关" the device must already be gone when the click
            // returns.
            if (on) {
                // A new device plays from the start; an older one is gone.
                QTRY_VERIFY(musicPlaying() && g_musicDevice != before);
                QCOMPARE(MediaOpenCount(), 1);
            } else {
                QCOMPARE(g_musicDevice, 0u);
                QCOMPARE(MediaOpenCount(), 0);
            }
        }
    });
    frame.SetBackground();

    // The music stays as the last click left it.
    QCOMPARE(env.settings.musicOn, finalMusic);
    QCOMPARE(musicPlaying(), finalMusic == 1);
    QCOMPARE(m_sound.playingCount(), finalMusic);
    QCOMPARE(savedValue(env, "Music", "values"), QByteArray::number(finalMusic));
    QCOMPARE(env.settings.autoSet, 1);
    QCOMPARE(env.settings.picIndex, picIndex);
    // The file was removed before the last click, so these keys have been written since, along
    // with the music value. They must hold the kept picture settings and not the fixed "无背景" that
    // was picked in the dialog and then cancelled.
    QCOMPARE(savedValue(env, "PicSet", "autoset"), QByteArray("1"));
    QCOMPARE(savedValue(env, "PicSet", "picindex"), QByteArray::number(picIndex));
    // Closes the shared device, so the next row starts with none open.
    StopMusic();
    QCOMPARE(MediaOpenCount(), 0);
}

void TestDialogs::preview_data()
{
    QTest::addColumn<int>("picIndex");
    QTest::addColumn<QString>("choose"); // empty: as opened
    QTest::addColumn<bool>("picture");

    QTest::newRow("3.jpg as opened") << 3 << QString() << true;
    // Starts from -1, so choosing "8.jpg" is a real change of selection.
    QTest::newRow("8.jpg chosen") << -1 << QStringLiteral("8.jpg") << true;
    QTest::newRow("无背景 chosen") << 3 << QStringLiteral("无背景") << false;
    QTest::newRow("no selection") << 12 << QString() << false;
}

void TestDialogs::preview()
{
    QFETCH(int, picIndex);
    QFETCH(QString, choose);
    QFETCH(bool, picture);

    ExamEnvironment env;
    writePicture(env, 3);
    writePicture(env, 8);
    env.settings.picIndex = picIndex;
    CDialogBei dialog(env.settings);
    showDialog(dialog);
    if (!choose.isEmpty())
        dialog.picList()->setCurrentIndex(dialog.picList()->findText(choose));
    const QImage image = dialog.grab().toImage();
    const QRect rc = dialog.PreviewRect();
    // Points well inside each quarter of the preview, clear of the group box's frame.
    const int dx = rc.width() / 4;
    // The preview is 337 by 201 at (200, 21), which gives steps of 84 and 50 around the centre
    // (368, 121). The first point is then (284, 71), the middle of the top-left quarter, far from
    // the colour borders where stretching blends.
    const int dy = rc.height() / 4;
    const QPoint centre = rc.center();

    if (picture) {
        // The whole picture, upright, stretched to fill the rectangle exactly.
        QVERIFY(near(image.pixel(centre.x() - dx, centre.y() - dy), TopLeft));
        QVERIFY(near(image.pixel(centre.x() + dx, centre.y() - dy), TopRight));
        QVERIFY(near(image.pixel(centre.x() - dx, centre.y() + dy), BottomLeft));
        QVERIFY(near(image.pixel(centre.x() + dx, centre.y() + dy), BottomRight));
        QVERIFY(near(image.pixel(rc.left() + 4, rc.top() + 4), TopLeft));
        QVERIFY(near(image.pixel(rc.right() - 4, rc.bottom() - 4), BottomRight));
        QVERIFY(!near(image.pixel(rc.left() + 4, rc.top() - 4), TopLeft)); // nothing above it
    } else {
        for (const QPoint p :
             {centre, QPoint(rc.left() + 4, rc.top() + 4), QPoint(rc.right() - 4, rc.bottom() - 4)})
            QCOMPARE(image.pixel(p), kPlainBackground);
        // Without a picture the frame's black line runs along the top edge, and the row below it
        // is plain again.
        QCOMPARE(image.pixel(centre.x(), rc.top()), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(centre.x(), rc.top() + 1), kPlainBackground);
    }
    QVERIFY(env.messages.empty());
}

void TestDialogs::previewDecodesOncePerFileVersion()
{
    ExamEnvironment env;
    writePicture(env, 3);
    writePicture(env, 4);
    env.settings.picIndex = 3;
    CDialogBei dialog(env.settings);
    showDialog(dialog);
    const QString path = env.backgroundPath(QStringLiteral("3"));
    const QRect rc = dialog.PreviewRect();
    const QPoint topLeftQuarter(rc.left() + rc.width() / 4, rc.top() + rc.height() / 4);
    // Each call grabs the dialog and so paints it once more; the decode count must not move
    // because of that either.
    const auto shown = [&] { return dialog.grab().toImage().pixel(topLeftQuarter); };
    const auto decodes = [&] { return dialog.previewPicture().DecodeCount(); };
    // repaint() paints at once, while update() only asks for a paint that processEvents() then
    // delivers, so both routes are exercised.
    const auto paintAFewTimes = [&] {
        for (int i = 0; i < 4; ++i) {
            dialog.repaint();
            dialog.update(rc);
            QCoreApplication::processEvents();
        }
    };
    // Set explicitly: two writes within one clock tick could carry the same time.
    const auto setModified = [&](qint64 secondsSinceEpoch) {
        QFile file(path);
        // ReadWrite keeps the contents, where WriteOnly alone would truncate the picture. The file
        // must be open for its time to be set.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch),
                                 QFileDevice::FileModificationTime));
    };

    QVERIFY(near(shown(), TopLeft));
    paintAFewTimes();
    QVERIFY(near(shown(), TopLeft));
    QCOMPARE(decodes(), 1);

    // A new modification time, same bytes: decoded again, once, as soon as the file's
    // change is heard of.
    setModified(1500000000);
    // News of a changed file arrives through the event loop, so the count is waited for. It is
    // compared again after more paints to show that the change cost one decode and not one per
    // paint.
    QTRY_COMPARE(decodes(), 2);
    paintAFewTimes();
    QCOMPARE(decodes(), 2);

    // A new size under the old modification time: decoded again.
    {
        // The inner scope closes the file, which writes the four bytes out before the time is set.
        // Appending alters the modification time, so it is put back to 1500000000 afterwards and
        // only the size differs from the version decoded before.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("\0\0\0\0", 4) == 4); // after the picture's end: still decodes
    }
    setModified(1500000000);
    QTRY_COMPARE(decodes(), 3);
    paintAFewTimes();
    QCOMPARE(decodes(), 3);
    QVERIFY(near(shown(), TopLeft));

    // A replaced picture shows as it is now.
    const QRgb other = qRgb(250, 250, 250);
    // Writing and dating the file both happen before the event loop runs again, so the two changes
    // together may cost only one decode, the fourth.
    writePicture(env, 3, other);
    setModified(1600000000);
    QTRY_VERIFY(near(shown(), other));
    paintAFewTimes();
    QCOMPARE(decodes(), 4);

    // Another choice is decoded when chosen, and not again by the paints that follow.
    dialog.picList()->setCurrentIndex(dialog.picList()->findText(QStringLiteral("4.jpg")));
    // No waiting here: the choice must have decoded the picture by the time setCurrentIndex()
    // returns.
    QCOMPARE(decodes(), 5);
    paintAFewTimes();
    QVERIFY(near(shown(), TopLeft));
    QCOMPARE(decodes(), 5);
    QVERIFY(env.messages.empty());
}

void TestDialogs::unreadablePicture_data()
{
    QTest::addColumn<Unreadable>("kind");
    // Error boxes expected each time an unreadable picture is chosen. The tests multiply by it, so
    // with 0 every total stays 0.
    QTest::addColumn<int>("boxesPerChoice");

    QTest::newRow("missing") << Unreadable::Missing << 1;
    QTest::newRow("a folder") << Unreadable::Folder << 1;
    QTest::newRow("a FIFO") << Unreadable::Fifo << 1;
    QTest::newRow("empty: undecodable, no box") << Unreadable::Empty << 0;
    QTest::newRow("over 32 MB") << Unreadable::Oversized << 1;
}

void TestDialogs::unreadablePicture()
{
    QFETCH(Unreadable, kind);
    QFETCH(int, boxesPerChoice);

    ExamEnvironment env;
    // Picture 2 is good, so the dialog opens without a box and there is a sound neighbour to come
    // back to; 3 and 4 are both spoilt in the same way.
    writePicture(env, 2);
    makeUnreadable(env, 3, kind);
    makeUnreadable(env, 4, kind);
    env.settings.picIndex = 2;
    CDialogBei dialog(env.settings);
    showDialog(dialog);
    QVERIFY(env.messages.empty());
    const QRect rc = dialog.PreviewRect();
    // Taken at x 180, which is 20 px left of the preview, as the colour to expect where nothing
    // has been drawn.
    const QRgb undrawn = dialog.grab().toImage().pixel(rc.left() - 20, rc.center().y());

    // Down moves from "2.jpg" to "3.jpg".
    dialog.picList()->setFocus();
    QTest::keyClick(dialog.picList(), Qt::Key_Down);
    QCOMPARE(dialog.picList()->currentText(), QStringLiteral("3.jpg"));
    QCOMPARE(env.messages.size(), std::size_t(boxesPerChoice));
    if (boxesPerChoice == 1) {
        QCOMPARE(env.messages[0].caption, QStringLiteral("CPicture Error"));
        QCOMPARE(env.messages[0].icon, MessageIcon::Critical);
        QVERIFY2(env.messages[0].text.contains(QStringLiteral("3.jpg")),
                 qPrintable(env.messages[0].text));
    }

    // Painting again, as a box closing over the preview makes it, says nothing more, and
    // the preview stays undrawn.
    for (int i = 0; i < 3; ++i) {
        // Each grab paints the preview again, so the loop checks two things: the pixel stays
        // undrawn, and the message count compared below has not grown.
        const QImage image = dialog.grab().toImage();
        QCOMPARE(image.pixel(rc.center()), undrawn);
    }
    dialog.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(env.messages.size(), std::size_t(boxesPerChoice));

    QTest::keyClick(dialog.picList(), Qt::Key_Down); // 4.jpg, unreadable too
    QTest::keyClick(dialog.picList(), Qt::Key_Up);   // 3.jpg again: a new choice
    QTest::keyClick(dialog.picList(), Qt::Key_Up);   // 2.jpg is fine
    // Three unreadable choices so far: 3.jpg, 4.jpg and 3.jpg again. Returning to a picture that
    // failed before counts as a new choice and reports again, while 2.jpg adds nothing.
    QCOMPARE(env.messages.size(), std::size_t(3 * boxesPerChoice));
    if (boxesPerChoice == 1)
        QVERIFY(env.messages[1].text.contains(QStringLiteral("4.jpg")));

    // The dialog stays usable.
    QTest::keyClick(dialog.picList(), Qt::Key_Down);
    QSignalSpy confirmed(&dialog, &CDialogBei::pictureConfirmed);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(confirmed.size(), 1);
    // An unreadable picture can still be confirmed, and its index is reported as chosen. The
    // fourth box comes from moving down to 3.jpg once more; "确定" adds none.
    QCOMPARE(confirmed[0][1].toInt(), 3);
    QCOMPARE(env.messages.size(), std::size_t(4 * boxesPerChoice));
}

void TestDialogs::unreadablePictureAtOpening_data()
{
    // The same kinds of file; here boxesPerChoice is the number of boxes for opening the dialog
    // once.
    unreadablePicture_data();
}

void TestDialogs::unreadablePictureAtOpening()
{
    QFETCH(Unreadable, kind);
    QFETCH(int, boxesPerChoice);

    ExamEnvironment env;
    makeUnreadable(env, 5, kind);
    env.settings.picIndex = 5;
    CDialogBei dialog(env.settings);
    QVERIFY(env.messages.empty()); // not before the dialog is on screen
    showDialog(dialog);
    // Further paints of the same selection must not repeat the box that came with the first
    // showing.
    for (int i = 0; i < 3; ++i) {
        dialog.repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(env.messages.size(), std::size_t(boxesPerChoice));
    if (boxesPerChoice == 1) {
        QCOMPARE(env.messages[0].caption, QStringLiteral("CPicture Error"));
        QVERIFY(env.messages[0].text.contains(QStringLiteral("5.jpg")));
    }
}

void TestDialogs::radioButtonTakesClickAnywhereInItsRectangle_data()
{
    QTest::addColumn<bool>("timeDialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("partner");

    QTest::newRow("是") << true << QStringLiteral("是") << QStringLiteral("否");
    QTest::newRow("否") << true << QStringLiteral("否") << QStringLiteral("是");
    QTest::newRow("自动轮换") << false << QStringLiteral("自动轮换")
                              << QStringLiteral("指定背景图");
    QTest::newRow("指定背景图") << false << QStringLiteral("指定背景图")
                                << QStringLiteral("自动轮换");
    QTest::newRow("开") << false << QStringLiteral("开") << QStringLiteral("关");
    QTest::newRow("关") << false << QStringLiteral("关") << QStringLiteral("开");
}

// As the platform's buttons do: a click to the right of the text still counts.
void TestDialogs::radioButtonTakesClickAnywhereInItsRectangle()
{
    QFETCH(bool, timeDialog);
    QFETCH(QString, button);
    QFETCH(QString, partner);

    ExamEnvironment env;
    writePicture(env, 3);
    env.settings.picIndex = 3;
    // Both dialogs are built, but only the one the row asks for is shown and searched.
    CDialogTimeSet time(env.settings);
    CDialogBei background(env.settings);
    QDialog& dialog = timeDialog ? static_cast<QDialog&>(time) : static_cast<QDialog&>(background);
    showDialog(dialog);
    const auto find = [&dialog](const QString& text) -> QRadioButton* {
        const auto buttons = dialog.findChildren<QRadioButton*>();
        for (QRadioButton* b : buttons) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    };
    QRadioButton* target = find(button);
    QRadioButton* other = find(partner);
    QVERIFY(target != nullptr && other != nullptr);
    // Checking the partner unchecks the target, since the two exclude each other. Without this, a
    // target that opened checked would pass even if the click were ignored.
    other->setChecked(true);
    QVERIFY(!target->isChecked());

    const QPoint nearRightEdge(target->width() - 3, target->height() / 2);
    // The point lies beyond the circle and the text, where the toolkit alone ignores a click.
    QStyleOptionButton option;
    // initFrom() fills in the widget's rectangle and state but not its text, and the style needs
    // the text to work out how far the clickable area reaches.
    option.initFrom(target);
    option.text = target->text();
    const QRect clickRect =
        target->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, target);
    // Guards the meaning of the test: if the style itself accepted this point, the click below
    // would prove nothing about the dialog's own handling.
    QVERIFY2(!clickRect.contains(nearRightEdge), qPrintable(button));

    QTest::mouseClick(target, Qt::LeftButton, {}, nearRightEdge);
    QVERIFY(target->isChecked());
    QVERIFY(!other->isChecked());
    // And the top-left corner, outside the circle.
    other->setChecked(true);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(0, 0));
    QVERIFY(target->isChecked());
}

void TestDialogs::failedSave_data()
{
    QTest::addColumn<SaveStep>("step");
    QTest::newRow("时间设置 确定") << SaveStep::TimeConfirm;
    QTest::newRow("背景图设置 确定") << SaveStep::BackgroundConfirm;
    QTest::newRow("开") << SaveStep::MusicOn;
    QTest::newRow("关") << SaveStep::MusicOff;
}

void TestDialogs::failedSave()
{
    QFETCH(SaveStep, step);

    ExamEnvironment env;
    writePicture(env, 3);
    writeFile(settingsPath(env), SavedFile);
    env.settings.Load();
    CMainFrame frame{env.settings};
    setUpFrame(frame);
    // Neither Accepted (1) nor Rejected (0), so a dialog that was never answered cannot look like
    // a confirmed one.
    int result = -1;
    // The disk is full only while the inner block lasts, that is for the click and the save it
    // triggers. The result is read before any cancelling, which would overwrite it. "确定" has
    // closed the dialog by then, whereas a music button leaves it open, so it is ended here.
    const auto onFullDisk = [&](QDialog& dialog, QAbstractButton* button) {
        {
            FullDisk full;
            button->click();
        }
        result = dialog.result();
        if (dialog.isVisible())
            endWith(dialog, Ending::CancelButton);
    };
    if (step == SaveStep::TimeConfirm) {
        answerNextDialog<CDialogTimeSet>([&](CDialogTimeSet& time) {
            time.minutesSlider()->setValue(25);
            onFullDisk(time, time.okButton());
        });
        frame.SetTimeLimit();
    } else {
        answerNextDialog<CDialogBei>([&](CDialogBei& background) {
            QTest::mouseClick(background.fixedPicture(), Qt::LeftButton, {}, QPoint(8, 10));
            // Row 0 is "无背景", so a confirmed choice has to arrive as picture index -1, away from
            // the 3 loaded from the file.
            background.picList()->setCurrentIndex(0);
            QAbstractButton* button = background.okButton();
            if (step != SaveStep::BackgroundConfirm)
                button = step == SaveStep::MusicOn ? background.musicOn() : background.musicOff();
            onFullDisk(background, button);
        });
        frame.SetBackground();
    }

    QCOMPARE(env.messages.size(), std::size_t(1));
    QCOMPARE(env.messages[0].caption, QStringLiteral("Quorvale"));
    QVERIFY2(env.messages[0].text.startsWith(QStringLiteral("设置未能保存到文件。")),
             qPrintable(env.messages[0].text));
    QVERIFY(env.messages[0].text.contains(QStringLiteral("set.ini")));
    // The failed save must leave the earlier file whole, neither shortened nor partly rewritten.
    QCOMPARE(readFile(settingsPath(env)), SavedFile);
    // Nothing else may be left beside set.ini, such as a half-written temporary file.
    QCOMPARE(QDir(env.folder()).entryList(QDir::Files), QStringList{QStringLiteral("set.ini")});

    // The choice holds for this run.
    switch (step) {
    case SaveStep::TimeConfirm:
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(env.settings.timerMinutes, 25);
        break;
    case SaveStep::BackgroundConfirm:
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(env.settings.autoSet, 0);
        QCOMPARE(env.settings.picIndex, -1);
        break;
    case SaveStep::MusicOn:
        QCOMPARE(env.settings.musicOn, 1);
        break;
    case SaveStep::MusicOff:
        QCOMPARE(env.settings.musicOn, 0);
        break;
    }
    // The "开" step may have started the shared device, so it is closed for whichever test follows.
    StopMusic();
}

void TestDialogs::viewTimeLimit_data()
{
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<int>("minutes");
    QTest::newRow("25 minutes") << true << 25;
    QTest::newRow("no limit") << false << 10;
}

void TestDialogs::viewTimeLimit()
{
    QFETCH(bool, limitOn);
    QFETCH(int, minutes);

    ExamEnvironment env;
    CMainFrame frame{env.settings};
    CVemoraView& view = *frame.view();
    frame.FitToForm();
    view.OnInitialUpdate();
    view.resize(1000, 743);
    view.DealExam(ExamType::Length);
    // The timer handler is called by hand, so no real second has to pass. The default 10 minutes
    // are 600 seconds, and one tick leaves 599.
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QCOMPARE(view.session().secondsLeft(), 599);

    // Registered before SetTimeLimit(), which opens the dialog and has finished with it by the
    // time the checks below run.
    answerNextDialog<CDialogTimeSet>([&](CDialogTimeSet& dialog) {
        if (!limitOn)
            dialog.timerNo()->click();
        dialog.minutesSlider()->setValue(minutes);
        dialog.okButton()->click();
    });
    frame.SetTimeLimit();
    QCOMPARE(env.settings.isTimer, limitOn ? 1 : 0);
    QCOMPARE(env.settings.timerMinutes, minutes);
    QCOMPARE(savedValue(env, "TimeSet", "istimer"), QByteArray::number(limitOn ? 1 : 0));
    QCOMPARE(savedValue(env, "TimeSet", "timers"), QByteArray::number(minutes));
    QVERIFY(env.messages.empty());

    // The running countdown is not touched; the next paper takes the new limit.
    QVERIFY(view.session().countdownRunning());
    QCOMPARE(view.session().secondsLeft(), 599);
    // A new paper starts from the settings just stored: 25 minutes give 1500 seconds. With "否" the
    // countdown does not run at all, so there are no seconds to compare.
    view.DealPaper();
    QCOMPARE(view.session().countdownRunning(), limitOn);
    if (limitOn)
        QCOMPARE(view.session().secondsLeft(), minutes * 60);
}

void TestDialogs::viewBackground_data()
{
    QTest::addColumn<int>("autoSet");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<bool>("pictureShown");

    QTest::newRow("fixed 2.jpg") << 0 << true << QStringLiteral("2.jpg") << true;
    QTest::newRow("fixed 无背景") << 0 << true << QStringLiteral("无背景") << false;
    // Cancelling must leave the picture on show as well as the settings.
    QTest::newRow("fixed, 无背景 cancelled") << 0 << false << QStringLiteral("无背景") << true;
    // While rotating, the confirmed index is stored, but the paper on show keeps the picture it
    // was dealt with.
    QTest::newRow("rotating keeps the paper's picture")
        << 1 << true << QStringLiteral("无背景") << true;
}

void TestDialogs::viewBackground()
{
    QFETCH(int, autoSet);
    QFETCH(bool, confirm);
    QFETCH(QString, choose);
    QFETCH(bool, pictureShown);

    ExamEnvironment env;
    // Rotation may pick any of the ten, so each must exist for the paper to have a picture.
    for (int i = 0; i <= 9; ++i)
        writePicture(env, i);
    env.settings.autoSet = autoSet;
    env.settings.picIndex = 4;
    CMainFrame frame{env.settings};
    CVemoraView& view = *frame.view();
    frame.FitToForm();
    view.OnInitialUpdate();
    view.resize(1000, 743);
    view.DealExam(ExamType::Currency); // a paper with its picture is on show
    QVERIFY(view.picture().HasPicture());

    answerNextDialog<CDialogBei>([&](CDialogBei& dialog) {
        dialog.picList()->setCurrentIndex(dialog.picList()->findText(choose));
        if (confirm)
            dialog.okButton()->click();
        else
            dialog.cancelButton()->click();
    });
    frame.SetBackground();
    QCOMPARE(view.picture().HasPicture(), pictureShown);
    // Kept and saved on "确定" only.
    const int picture = choose == QStringLiteral("无背景") ? -1 : choose.at(0).digitValue();
    // The expected index comes from the entry's first character, "2.jpg" giving 2, or is -1 for
    // "无背景". Nothing else in this test saves, so after cancelling the key must be absent, and a
    // random pick by the rotation must not have been written either.
    QCOMPARE(savedValue(env, "PicSet", "picindex"),
             confirm ? QByteArray::number(picture) : QByteArray("absent"));
    QCOMPARE(savedValue(env, "PicSet", "autoset"),
             confirm ? QByteArray::number(autoSet) : QByteArray("absent"));
    // No row touches the radio buttons, so the rotation setting comes back as it went in,
    // confirmed or not.
    QCOMPARE(env.settings.autoSet, autoSet);
    QVERIFY(env.messages.empty());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

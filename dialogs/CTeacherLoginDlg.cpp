/*
 * Logs a teacher in to the class server, with the password optionally kept in the desktop keyring.
 * The dialog asks TeacherKeyring for a stored password at opening and when the user name has been
 * edited; the answer arrives later through found() and fills the box unless the teacher has typed.
 * accept() opens the connection, then saves or forgets the password, and the caller collects the
 * connection with TakeConnection(). The keyring jobs run through StartJob, which limits the wait.
 */
#include "dialogs/CTeacherLoginDlg.h"

#include "classroom/ClassReport.h"
#include "classroom/ClassroomServer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTimer>
#include <QVBoxLayout>

#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace {
// Entries are filed under this service name; with another name, passwords already saved would not
// be found.
const QString kService = QStringLiteral("Quorvale");

// Runs the job without waiting; done gets whether the keyring answered in time, at most
// once. A job still out then deletes itself whenever it ends.
void StartJob(QKeychain::Job* job, QObject* context,
              std::function<void(QKeychain::Job*, bool answered)> done)
{
    // The job must outlive its finished signal, since done still reads its error and text.
    job->setAutoDelete(false);
    // A password only ever in the keyring: never the settings file as a fallback.
    job->setInsecureFallback(false);
    // The finished signal and the timer share this one function, so whichever comes first uses up
    // done and the other finds it empty.
    auto finish = std::make_shared<std::function<void(bool)>>();
    *finish = [job, done = std::move(done)](bool answered) mutable {
        if (!done)
            return;
        // Emptied before the call, so that a second run returns at once even while done is still
        // at work.
        const auto call = std::move(done);
        done = nullptr;
        call(job, answered);
        if (answered)
            job->deleteLater();
        else
            job->setAutoDelete(true);
    };
    QObject::connect(job, &QKeychain::Job::finished, context, [finish] { (*finish)(true); });
    QTimer::singleShot(TeacherKeyring::kPatienceMs, context, [finish] { (*finish)(false); });
    job->start();
}

bool Worked(QKeychain::Job* job, bool answered)
{
    return answered && job->error() == QKeychain::NoError;
}

QString Why(QKeychain::Job* job, bool answered)
{
    if (!answered)
        return QStringLiteral("钥匙环没有回应");
    return job->errorString().isEmpty() ? QStringLiteral("没有可用的钥匙环") : job->errorString();
}
} // namespace

QString TeacherKeyring::Key(const ServerAddress& address)
{
    // A port that is not set counts as 5432, so port 0 and port 5432 give the same key and find
    // the same entry. The password plays no part.
    return QStringLiteral("%1@%2:%3/%4")
        .arg(address.user, address.host)
        .arg(address.port > 0 ? address.port : 5432)
        .arg(address.dbname);
}

TeacherKeyring::TeacherKeyring(QObject* parent) : QObject(parent) {}

void TeacherKeyring::Read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    StartJob(job, this, [this, key](QKeychain::Job* j, bool answered) {
        // No entry yet is no news.
        if (Worked(j, answered))
            Q_EMIT found(key, static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
        else if (!answered || j->error() != QKeychain::EntryNotFound)
            qInfo("Quorvale: the keyring could not be read: %s", qPrintable(Why(j, answered)));
    });
}

void TeacherKeyring::Write(const QString& key, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(password);
    StartJob(job, this, [this](QKeychain::Job* j, bool answered) {
        if (!Worked(j, answered))
            Q_EMIT note(QStringLiteral("密码没有记住（%1），下次还要输入。").arg(Why(j, answered)));
    });
}

void TeacherKeyring::Forget(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    // The callback does nothing but must be there: with an empty function, finish in StartJob
    // would return before arranging the job's deletion.
    StartJob(job, this, [](QKeychain::Job*, bool) {});
}

CTeacherLoginDlg::CTeacherLoginDlg(const ServerAddress& address, TeacherKeyring* keyring,
                                   QWidget* parent)
    : QDialog(parent), m_address(address), m_keyring(keyring)
{
    setWindowTitle(QStringLiteral("班级成绩"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("请输入教师在班级服务器上的用户名和密码。\n服务器：%1")
            .arg(address.host +
                 (address.port > 0 ? QStringLiteral(":%1").arg(address.port) : QString())),
        this);
    // Plain text, so that a host name or, below, a server's error text is not read as markup.
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    m_user = new QLineEdit(DefaultUser(), this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    layout->addLayout(form);
    m_remember = new QCheckBox(QStringLiteral("记住密码"), this);
    layout->addWidget(m_remember);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CTeacherLoginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTeacherLoginDlg::reject);
    layout->addWidget(buttons);
    m_password->setFocus();

    // textEdited comes only from the user's own editing, so filling or clearing the box from code
    // leaves m_typed alone.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    if (m_keyring != nullptr) {
        connect(m_keyring, &TeacherKeyring::found, this,
                [this](const QString& key, const QString& password) {
                    // The name may have changed while the keyring was working; an answer for the
                    // earlier name must not end up beside the new one.
                    if (m_typed || key != TeacherKeyring::Key(AddressFor(m_user->text(), {})))
                        return;
                    m_password->setText(password);
                    m_remember->setChecked(true);
                });
        connect(m_user, &QLineEdit::editingFinished, this, &CTeacherLoginDlg::AskKeyring);
        AskKeyring();
    }
}

CTeacherLoginDlg::~CTeacherLoginDlg() = default;

void CTeacherLoginDlg::AskKeyring()
{
    if (m_keyring != nullptr && !m_typed)
        m_keyring->Read(TeacherKeyring::Key(AddressFor(m_user->text(), {})));
}

ServerAddress CTeacherLoginDlg::AddressFor(const QString& user, const QString& password) const
{
    ServerAddress address = m_address;
    address.user = user.trimmed();
    address.password = password;
    return address;
}

std::unique_ptr<ServerConnection> CTeacherLoginDlg::TakeConnection()
{
    return std::move(m_db);
}

void CTeacherLoginDlg::accept()
{
    const ServerAddress address = AddressFor(m_user->text(), m_password->text());
    auto db = std::make_unique<ServerConnection>();
    QString error;
    if (ApplyAddress(address, *db, &error) && db->open()) {
        // Kept before the dialog closes, so that TakeConnection() already has it when accepted is
        // signalled.
        m_db = std::move(db);
        if (m_keyring != nullptr) {
            // Only a password the server has just accepted is saved; an unticked box asks for any
            // earlier entry to be removed. The jobs hang on the keyring object, not on this
            // dialog, and may go on after it closes.
            const QString key = TeacherKeyring::Key(address);
            if (m_remember->isChecked())
                m_keyring->Write(key, address.password);
            else
                m_keyring->Forget(key);
        }
        QDialog::accept();
        return;
    }
    // With no reason given by ApplyAddress, the text comes from the connection's last error.
    if (error.isEmpty())
        error = ErrorText(db->lastError());
    if (IsPasswordRefused(error)) {
        m_error->setText(QStringLiteral("用户名或密码不对，服务器没有接受。请重新输入。"));
        m_password->clear();
        // With the refused password gone, a stored one may fill the box again, for instance after
        // another user name is entered.
        m_typed = false;
    } else {
        m_error->setText(QStringLiteral("连接不上班级服务器：%1").arg(error));
    }
    m_error->show();
    m_password->setFocus();
}

#pragma once

#include "classroom/ServerAddress.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

// The teacher's password in the desktop's keyring (Secret Service, KWallet) through
// QtKeychain, never in a file. Every call returns at once; a keyring that is missing or
// does not answer only means the password is not remembered, said in note().
class TeacherKeyring final : public QObject
{
    Q_OBJECT

public:
    // A keyring that has not answered by then is taken as none.
    static constexpr int kPatienceMs = 5000;

    // key names the server and the user: "quorvale_teacher@db.school:5432/quorvale".
    static QString Key(const ServerAddress& address);

    explicit TeacherKeyring(QObject* parent = nullptr);

    void Read(const QString& key);
    void Write(const QString& key, const QString& password);
    void Forget(const QString& key);

Q_SIGNALS:
    // A password was found for key.
    void found(const QString& key, const QString& password);
    // The keyring could not do what was asked, in words for the teacher.
    void note(const QString& text);
};

// "班级成绩": the teacher's user name (quorvale_teacher unless changed) and password for
// the school's server, "记住密码" keeping it in the keyring. OK logs in; a refused
// password or an unreachable server says so in the dialog, which stays open to try again.
class CTeacherLoginDlg final : public QDialog
{
    Q_OBJECT

public:
    // address: the server from classroom.ini; its user and password are not used.
    CTeacherLoginDlg(const ServerAddress& address, TeacherKeyring* keyring,
                     QWidget* parent = nullptr);
    ~CTeacherLoginDlg() override;

    static QString DefaultUser() { return QStringLiteral("quorvale_teacher"); }

    // The open connection after the dialog was accepted.
    std::unique_ptr<ServerConnection> TakeConnection();

    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QLabel* errorLabel() const { return m_error; }

public Q_SLOTS:
    // Logs in; accepts the dialog once the server took the password.
    void accept() override;

private:
    ServerAddress AddressFor(const QString& user, const QString& password) const;
    void AskKeyring();

    ServerAddress m_address;
    TeacherKeyring* m_keyring;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QLabel* m_error;
    bool m_typed = false; // the teacher typed a password: a late keyring answer keeps off
    std::unique_ptr<ServerConnection> m_db;
};

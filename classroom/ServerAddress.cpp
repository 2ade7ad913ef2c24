/*
 * Turns a libpq connection string or URI into a ServerAddress and puts that address into a Qt
 * database connection. Both forms of input end in Store, which alone decides what is a field of
 * its own and what joins the options, so a key means the same in either. Between parsing and
 * ApplyAddress a caller may read options or fill in defaults. Functions that can fail return false
 * and write the reason to error, which they leave untouched on success.
 */
#include "classroom/ServerAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
// libpq's own quoting: inside '' a backslash escapes the next character.
QString Quoted(const QString& value)
{
    QString text = value;
    // Backslashes first: done after the quotes, this would double the backslash just put before a
    // quote and let that quote end the value. As it stands, it's becomes 'it\'s'.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool Store(ServerAddress* address, const QString& key, const QString& value, QString* error)
{
    if (key == QLatin1String("host")) {
        address->host = value;
    } else if (key == QLatin1String("port")) {
        bool ok = false;
        address->port = value.toInt(&ok);
        // The field is already overwritten here, so after a refusal (0, 70000 or abc) the address
        // is not to be used.
        if (!ok || address->port <= 0 || address->port > 65535) {
            *error = QStringLiteral("端口号不对：%1").arg(value);
            return false;
        }
    } else if (key == QLatin1String("dbname")) {
        address->dbname = value;
    } else if (key == QLatin1String("user")) {
        address->user = value;
    } else if (key == QLatin1String("password")) {
        address->password = value;
    } else {
        // A key given twice keeps its first place and takes the later value, so the options hold
        // each key once.
        for (auto& option : address->options) {
            if (option.first == key) {
                option.second = value;
                return true;
            }
        }
        address->options.emplace_back(key, value);
    }
    return true;
}

bool ParseUri(const QString& conninfo, ServerAddress* address, QString* error)
{
    // Strict mode reports a malformed address instead of repairing it.
    const QUrl url(conninfo, QUrl::StrictMode);
    if (!url.isValid()) {
        *error = QStringLiteral("连接地址不对：%1").arg(url.errorString());
        return false;
    }
    if (!url.host().isEmpty() && !Store(address, QStringLiteral("host"), url.host(), error))
        return false;
    // QUrl gives -1 when the URI names no port; Store would refuse that, and the field already
    // starts at -1.
    if (url.port() != -1 &&
        !Store(address, QStringLiteral("port"), QString::number(url.port()), error))
        return false;
    // The path keeps its leading slash: /my%20db gives "my db", and no path leaves the name empty.
    const QString db = url.path(QUrl::FullyDecoded).mid(1);
    if (!db.isEmpty() && !Store(address, QStringLiteral("dbname"), db, error))
        return false;
    if (!url.userName().isEmpty() &&
        !Store(address, QStringLiteral("user"), url.userName(QUrl::FullyDecoded), error))
        return false;
    if (!url.password().isEmpty() &&
        !Store(address, QStringLiteral("password"), url.password(QUrl::FullyDecoded), error))
        return false;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!Store(address, key, value, error))
            return false;
    }
    return true;
}
} // namespace

// Looks through the options alone: host, port, dbname, user and password are not found here. A
// missing key and one given as '' both come back empty.
QString ServerAddress::Option(const QString& key) const
{
    for (const auto& option : options) {
        if (option.first == key)
            return option.second;
    }
    return QString();
}

// Unlike Store, this never replaces: a key given with an empty value counts as given.
void ServerAddress::SetDefault(const QString& key, const QString& value)
{
    for (const auto& option : options) {
        if (option.first == key)
            return;
    }
    options.emplace_back(key, value);
}

// Starts from a fresh address, so nothing of an earlier one survives; after a failure it may hold
// the pairs read before the bad one.
bool ParseConnInfo(const QString& conninfo, ServerAddress* address, QString* error)
{
    *address = ServerAddress();
    if (conninfo.startsWith(QLatin1String("postgresql://")) ||
        conninfo.startsWith(QLatin1String("postgres://")))
        return ParseUri(conninfo, address, error);
    // key = value pairs, as libpq reads them: blanks around '=', a value either quoted
    // or running to the next blank, a backslash taking the next character as it is.
    const qsizetype n = conninfo.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && conninfo[i].isSpace())
            ++i;
        // The end is accepted only between pairs; an empty string is therefore valid and leaves
        // every default.
        if (i == n)
            return true;
        const qsizetype keyStart = i;
        while (i < n && !conninfo[i].isSpace() && conninfo[i] != QLatin1Char('='))
            ++i;
        const QString key = conninfo.mid(keyStart, i - keyStart);
        while (i < n && conninfo[i].isSpace())
            ++i;
        // Refuses "host 5", where another word follows the key, and "=5", where the key is empty.
        if (i == n || conninfo[i] != QLatin1Char('=') || key.isEmpty()) {
            *error = QStringLiteral("连接字符串不对：“%1”后面缺少“=”").arg(key);
            return false;
        }
        ++i;
        // Skipping blanks here means an empty value must be written '': "user= port=5" gives user
        // the value "port=5".
        while (i < n && conninfo[i].isSpace())
            ++i;
        QString value;
        if (i < n && conninfo[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                // Tested before the closing quote, so that 'it\'s' reads as it's rather than
                // ending at the second quote.
                if (conninfo[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += conninfo[i + 1];
                    i += 2;
                } else if (conninfo[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += conninfo[i++];
                }
            }
            if (!closed) {
                *error = QStringLiteral("连接字符串不对：引号没有配对");
                return false;
            }
        } else {
            while (i < n && !conninfo[i].isSpace()) {
                if (conninfo[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += conninfo[i++];
            }
        }
        if (!Store(address, key, value, error))
            return false;
    }
}

// Call it before the connection is opened, as the settings take effect only then. The options are
// checked first, so a refusal leaves db unchanged.
bool ApplyAddress(const ServerAddress& address, QSqlDatabase& db, QString* error)
{
    QStringList options;
    for (const auto& [key, value] : address.options) {
        if (value.contains(QLatin1Char(';')) || key.contains(QLatin1Char(';'))) {
            *error = QStringLiteral("连接参数 %1 的值里不能有分号").arg(key);
            return false;
        }
        options << key + QLatin1Char('=') + Quoted(value);
    }
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.dbname);
    db.setUserName(address.user);
    db.setPassword(address.password);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return true;
}

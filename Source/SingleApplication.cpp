// One launcher per user: the lock file says who runs, the local socket carries
// a later start's message to it.
#include "SingleApplication.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Messages are a 4-byte big-endian length and UTF-8 text; anything longer is
// not a launcher's message.
constexpr quint32 k_maxMessage = 64 * 1024;
constexpr char k_ack = '\x01';

// A folder that is the user's own: a real folder (not a link), owned by the
// user, closed to group and others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Makes (or takes) a private folder; false when it exists but is not the
// user's own.
bool MakePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return IsPrivateFolder(path);
}

// Whether the process at the other end of a connected local socket is this
// user's.
bool PeerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred credentials
    {
    };
    socklen_t size = sizeof(credentials);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

QString UserName()
{
    return QString::number(::getuid());
}
} // namespace

SingleApplication::SingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), m_id(id), m_folder(RuntimeFolder())
{
}

SingleApplication::~SingleApplication()
{
    releaseInstance();
}

QString SingleApplication::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const std::string uid = std::to_string(::getuid());
    const std::string shared = QDir::tempPath().toStdString() + "/tavrenik-runtime-" + uid;
    if (MakePrivateFolder(shared))
        return QString::fromStdString(shared);
    // Someone else took the shared name: fall back to the home folder.
    const char* home = std::getenv("HOME");
    if (home && *home)
    {
        const std::string own = std::string(home) + "/.tavrenik-runtime";
        if (MakePrivateFolder(own))
            return QString::fromLocal8Bit(own.c_str());
    }
    return QString();
}

QString SingleApplication::lockPath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + '/' + m_id + '-' + UserName() + ".lock";
}

QString SingleApplication::socketPath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + '/' + m_id + '-' + UserName() + ".socket";
}

bool SingleApplication::isRunning()
{
    if (m_server || m_folder.isEmpty())
        return false; // this is the running one, or there is no channel at all
    if (!m_lock)
    {
        m_lock = std::make_unique<QLockFile>(lockPath());
        // Never stale by age: only a lock whose process has ended is taken over.
        m_lock->setStaleLockTime(0);
    }
    if (!m_lock->tryLock(0))
        return m_lock->error() == QLockFile::LockFailedError;
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::onNewConnection);
    if (!m_server->listen(socketPath()))
        qWarning("Single-instance channel not available: %s", qPrintable(m_server->errorString()));
    return false;
}

bool SingleApplication::sendMessage(const QString& message, int timeout)
{
    if (m_server || m_folder.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0, timeout - static_cast<int>(clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(left()))
        return false;
    // A socket of another user's in our folder is not the launcher.
    if (!PeerIsSameUser(socket.socketDescriptor()))
        return false;
    const QByteArray text = message.toUtf8();
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << static_cast<quint32>(text.size());
    frame += text;
    socket.write(frame);
    if (!socket.waitForBytesWritten(left()))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(left()))
            return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == k_ack;
}

void SingleApplication::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection())
    {
        if (!PeerIsSameUser(socket->socketDescriptor()))
        {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("done").toBool())
                return;
            if (socket->bytesAvailable() < 4)
                return;
            quint32 size = 0;
            {
                QDataStream in(socket->peek(4));
                in >> size;
            }
            if (size > k_maxMessage)
            {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < static_cast<qint64>(4 + size))
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(size));
            socket->setProperty("done", true);
            socket->write(&k_ack, 1);
            socket->flush();
            QPointer<SingleApplication> self(this);
            emit messageReceived(message);
            if (self && m_activateOnMessage)
                activateWindow();
        });
    }
}

void SingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_window = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget* SingleApplication::activationWindow() const
{
    return m_window;
}

void SingleApplication::activateWindow()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SingleApplication::releaseInstance()
{
    if (m_server)
    {
        m_server->close();
        delete m_server;
        m_server = nullptr;
        QLocalServer::removeServer(socketPath());
    }
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

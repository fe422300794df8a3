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
#include <QTextCodec>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
    socket.write(FrameMessage(message));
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
            QString message;
            int consumed = 0;
            switch (ReadMessage(socket->peek(4 + MaxMessageBytes), &message, &consumed))
            {
                case Frame::Incomplete:
                    return;
                case Frame::Refused:
                    socket->abort();
                    return;
                case Frame::Complete:
                    break;
            }
            socket->read(consumed);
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

SingleApplication::Frame SingleApplication::ReadMessage(const QByteArray& received, QString* message, int* consumed)
{
    if (received.size() < 4)
        return Frame::Incomplete;
    quint32 size = 0;
    QDataStream(received.left(4)) >> size;
    if (size > MaxMessageBytes)
        return Frame::Refused;
    if (static_cast<quint32>(received.size()) - 4 < size)
        return Frame::Incomplete;
    const QByteArray text = received.mid(4, static_cast<int>(size));
    // Only text: a message that is not whole, valid UTF-8 (cut sequences,
    // overlong forms, surrogates) is not a launcher's.
    QTextCodec::ConverterState state;
    const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0 || decoded.toUtf8() != text)
        return Frame::Refused;
    if (message)
        *message = decoded;
    if (consumed)
        *consumed = static_cast<int>(4 + size);
    return Frame::Complete;
}

QByteArray SingleApplication::FrameMessage(const QString& message)
{
    const QByteArray text = message.toUtf8().left(static_cast<int>(MaxMessageBytes));
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << static_cast<quint32>(text.size());
    return frame + text;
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

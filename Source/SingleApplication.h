// The launcher's application object with its one-per-user check: a lock file
// and a local socket named from the application id and the user, kept in the
// user's runtime folder. The first launcher holds the lock and listens; a
// later one finds the lock held, hands its message to the first and leaves.
// Only the user's own processes can reach the socket, and each side checks
// the other's user through the socket's peer credentials.
#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(const QString& id, int& argc, char** argv);
    ~SingleApplication() override;

    const QString& id() const { return m_id; }

    // Whether another launcher of this id and user runs. When none does,
    // this one takes the lock and starts listening (and answers false).
    bool isRunning();

    // Hands a message to the running launcher and waits at most timeout ms
    // for it to be taken; false when nobody took it.
    bool sendMessage(const QString& message, int timeout);

    // The window that messages bring to the front.
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const;

    // Gives up the lock and the socket, so that a launcher started now finds
    // no other (used before a relaunch).
    void releaseInstance();

    // The user's runtime folder ($XDG_RUNTIME_DIR when it is the user's own
    // private folder, else a 0700 folder of the user's); empty when none can
    // be had.
    static QString RuntimeFolder();

    // One message on the channel: a 4-byte big-endian length and that many
    // bytes of UTF-8, at most MaxMessageBytes. Reads the first message of
    // what has arrived: Complete (message and the bytes it took filled in),
    // Incomplete (wait for more) or Refused (drop the connection).
    enum class Frame
    {
        Incomplete,
        Complete,
        Refused
    };
    static constexpr quint32 MaxMessageBytes = 64 * 1024;
    static Frame ReadMessage(const QByteArray& received, QString* message, int* consumed);
    static QByteArray FrameMessage(const QString& message);
    QString lockPath() const;
    QString socketPath() const;

public slots:
    // Shows, raises and activates the activation window.
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private slots:
    void onNewConnection();

private:
    QString m_id;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QWidget* m_window = nullptr;
    bool m_activateOnMessage = false;
};

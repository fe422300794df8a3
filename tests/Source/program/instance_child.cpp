// A launcher-shaped program for the single-instance tests: the entry's check
// and hand-over, with the channel's events written to a record file.
//   instance_child <id> <record> <stay-ms> <release-ms> [message words...]
// The first of an id stays <stay-ms> (giving up its channel after
// <release-ms> when not 0) and records every message; a later one hands its
// words to the first and records whether that was taken.
#include "ProgramEntry.h"
#include "SingleApplication.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace
{
void Record(const char* path, const QString& line)
{
    if (FILE* file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%s\n", line.toUtf8().constData());
        std::fclose(file);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const QString id = QString::fromUtf8(argv[1]);
    const char* record = argv[2];
    const int stay = std::atoi(argv[3]);
    const int release = std::atoi(argv[4]);
    QStringList words;
    for (int i = 5; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    SingleApplication application(id, argc, argv);
    if (Ostrane::AnotherInstanceStaysRunning(application))
    {
        const bool taken = application.sendMessage(words.join(' '), Ostrane::k_activationTimeoutMs);
        Record(record, QStringLiteral("sent %1").arg(taken ? 1 : 0));
        return 0;
    }
    Record(record, QStringLiteral("primary %1").arg(application.socketPath()));
    QObject::connect(&application, &SingleApplication::messageReceived,
                     [record](const QString& message) { Record(record, QStringLiteral("message ") + message); });
    if (release > 0)
        QTimer::singleShot(release, [&application, record] {
            application.releaseInstance();
            Record(record, QStringLiteral("released"));
        });
    QTimer::singleShot(stay, &application, &QCoreApplication::quit);
    return application.exec();
}

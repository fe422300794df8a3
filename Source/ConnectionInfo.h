// The agent's download statistics as the connection dialog shows them,
// carried from the flow to the window as a registered Qt value type.
#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

struct ConnectionInfo
{
    bool error = false;
    int64_t totalBytes = 0;
    int64_t completedBytes = 0;
    int64_t downloadedBytes = 0;
    int64_t downloadRate = 0;
    QString localAddress;
    QString publicAddress;
    int64_t p2pDownloadedBytes = 0;
    int64_t p2pDownloadRate = 0;
    int64_t directDownloadedBytes = 0;
    int64_t directDownloadRate = 0;
    int64_t uploadedBytes = 0;
    int64_t uploadRate = 0;
};

Q_DECLARE_METATYPE(ConnectionInfo)

// What the options screen hands over when the player agrees: the product
// code of the game and the folder to install it into. Made with new by the
// screen; its receiver owns and deletes it.
#pragma once

#include <QMetaType>
#include <QString>

namespace Ostrane
{

class InstallTicket
{
public:
    InstallTicket(const QString& game, const QString& targetDir) : game(game), targetDir(targetDir) {}

    QString game;
    QString targetDir;
};

} // namespace Ostrane

Q_DECLARE_METATYPE(Ostrane::InstallTicket*)

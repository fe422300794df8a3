// The launcher's record of one game product and the process-wide registry of
// those records, keyed by product code, with the name of the current game.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ostrane
{

class BaseProductSpecific;

class Game
{
public:
    explicit Game(const std::string& uid);
    // A copy shares the product profile; only the registry's record owns it.
    Game(const Game& other) = default;
    Game& operator=(const Game& other) = default;
    ~Game() = default;

    BaseProductSpecific* productSpecific = nullptr;
    std::string installerDataPath;
    std::string uid;
    std::string installedVersion;
    std::string gameFolder;
    std::string gameLocale;
    std::string interfaceLocale;
    std::string installDirectory;
    std::string defaultDirectory;
    std::string defaultGameDirectory;
    std::string installDataAddress;
    int64_t requiredSpace = 0;
    bool playable = false;
    bool replaceInstall = false;
    bool installed = false;
    bool diskInstall = false;
    bool externalResources = false;
    std::vector<std::string> defaultLanguages;
    std::vector<std::string> offeredLanguages;
    std::vector<std::string> installLanguages;
};

class GameRegistry
{
public:
    // The registry, created on first use. It lives until process exit, so
    // that windows closing after the flow has gone still find the current
    // game and its profile; after it is destroyed this answers null.
    static GameRegistry* Instance();

    static std::string GetCurrentGameName();
    static void SetCurrentGame(const std::string& name);
    static Game* GameByName(const std::string& name);

    // The record for a product code, created with its product profile when
    // absent. Never null while the code selects a product.
    Game* GetGame(const std::string& name);

    ~GameRegistry();

private:
    GameRegistry() = default;
    static void DestroyAtExit();

    std::string m_currentGame;
    std::map<std::string, std::unique_ptr<Game>> m_games;
    std::vector<std::unique_ptr<BaseProductSpecific>> m_profiles;
};

// The current game's product profile.
BaseProductSpecific* CurrentProductSpecific();

} // namespace Ostrane

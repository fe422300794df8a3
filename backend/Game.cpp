// Game records and their registry.
#include "backend/Game.h"

#include "backend/ProductProfiles.h"

#include <Tavrenik/Sys/Debug.h>

#include <cstdlib>

namespace Ostrane
{
namespace
{
GameRegistry* s_registry = nullptr;
bool s_destroyed = false;
} // namespace

Game::Game(const std::string& gameUid) : uid(gameUid) {}

GameRegistry* GameRegistry::Instance()
{
    if (!s_registry && !s_destroyed)
    {
        s_registry = new GameRegistry();
        std::atexit(&GameRegistry::DestroyAtExit);
    }
    return s_registry;
}

void GameRegistry::DestroyAtExit()
{
    delete s_registry;
    s_registry = nullptr;
    s_destroyed = true;
}

GameRegistry::~GameRegistry() = default;

std::string GameRegistry::GetCurrentGameName()
{
    GameRegistry* registry = Instance();
    return registry ? registry->m_currentGame : std::string();
}

void GameRegistry::SetCurrentGame(const std::string& name)
{
    if (GameRegistry* registry = Instance())
        registry->m_currentGame = name;
}

Game* GameRegistry::GameByName(const std::string& name)
{
    GameRegistry* registry = Instance();
    TAVRENIK_ASSERT_MSG(registry != nullptr, "game registry used after exit");
    return registry ? registry->GetGame(name) : nullptr;
}

Game* GameRegistry::GetGame(const std::string& name)
{
    auto found = m_games.find(name);
    if (found != m_games.end())
        return found->second.get();

    std::unique_ptr<BaseProductSpecific> profile(CreateProductSpecific(name));
    if (!profile)
        return nullptr; // only when a test's product-code hook returns
    auto game = std::make_unique<Game>(name);
    game->productSpecific = profile.get();
    m_profiles.push_back(std::move(profile));
    Game* record = game.get();
    m_games.emplace(name, std::move(game));
    return record;
}

BaseProductSpecific* CurrentProductSpecific()
{
    Game* game = GameRegistry::GameByName(GameRegistry::GetCurrentGameName());
    return game ? game->productSpecific : nullptr;
}

} // namespace Ostrane

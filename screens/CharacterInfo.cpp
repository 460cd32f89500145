/*
 * Keeps ownership as an integer in the store, where exactly 1 means bought, and pays for it from
 * the coin wallet.
 */
#include "screens/CharacterInfo.h"

#include <algorithm>
#include <cctype>

#include "services/CoinManager.h"

void CharacterInfo::OnCreate() {
    std::transform(characterName.begin(), characterName.end(), characterName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}

bool CharacterInfo::IsUnlocked() const { return isFree || Engine::Store::GetInt(characterName, 0) == 1; }

bool CharacterInfo::Unlock() {
    // Returning here keeps a repeated call from charging twice; below, a balance equal to the
    // price is enough.
    if (IsUnlocked()) {
        return true;
    }
    ZarvoGames::CoinManager& wallet = *ZarvoGames::CoinManager::Instance();
    if (wallet.Coins() < characterPrice) {
        return false;
    }
    Engine::Store::SetInt(characterName, 1);
    Engine::Store::Flush();
    wallet.RemoveCoins(characterPrice);
    return true;
}

#pragma once

namespace Engine {
struct AudioClip;
}

namespace ZarvoGames {

// One named sound of the sound manager: its clip and how many plays of it overlap right now.
struct Sound {
    const Engine::AudioClip* clip = nullptr;
    int simultaneousPlayCount = 0;
};

}  // namespace ZarvoGames

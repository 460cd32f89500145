#pragma once

#include "engine/Engine.h"

// A world text that rises from where its object was placed and fades out, each time the
// object is activated: the "+1" over a collected coin. Stepped per frame rather than as a
// sequence, so it takes no place in the order the track's sequences run in.
class RisingLabel final : public Engine::Component {
public:
    Engine::TextMesh* text = nullptr;
    float rise = 1.0f;
    float seconds = 0.5f;
    float startHeight = 0.3f;

protected:
    std::unique_ptr<Engine::Component> CopyForInstance() const override { return CopyOf(*this); }
    void RemapParts(const Engine::PartMap& parts) override { text = parts.Map(text); }
    void OnActivate() override;
    void OnFrame() override;

private:
    void Place();

    float elapsed = 0.0f;
};

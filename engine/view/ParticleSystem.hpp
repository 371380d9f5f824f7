#pragma once
// The stand-in of a particle system on a view object: it keeps only whether it plays and whether
// it holds particles (the desktop build draws no particles). Effect views play and stop it.

#include "engine/view/Component.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    void Play() {
        playing_ = true;
        hasParticles_ = true;
    }
    void Stop() { playing_ = false; }
    void Clear() { hasParticles_ = false; }
    bool IsPlaying() const { return playing_; }
    bool HasParticles() const { return hasParticles_; }

private:
    bool playing_ = false;
    bool hasParticles_ = false;
};

}  // namespace engine

#include "engine/Component.h"


#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Sequence.h"

namespace Engine {

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!IsActive()) {
        // Nothing would ever stop it, so it is not started; the frame is freed here.
        Log::Warn("a sequence was not started because \"%s\" is not active",
                  owner != nullptr ? owner->Name().c_str() : "?");
        return {};
    }
    return Runtime::Current().Sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { Runtime::Current().Sequences().Stop(handle); }

void Component::StopAllSequences() { Runtime::Current().Sequences().StopOwnedBy(*this); }

}  // namespace Engine

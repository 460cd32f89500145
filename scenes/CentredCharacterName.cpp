#include "scenes/CentredCharacterName.h"

#include "screens/CharacterInfo.h"
#include "screens/CharacterScroller.h"

void CentredCharacterName::OnFrame() {
    Engine::GameObject* centred = carousel->CurrentCharacter();
    const CharacterInfo* info = centred != nullptr ? centred->GetComponent<CharacterInfo>() : nullptr;
    if (info == nullptr) {
        nameTxt->text.clear();
        return;
    }
    // Into the label's own string, which keeps its capacity, so the frame needs no heap.
    nameTxt->text.assign(info->characterName);
}

#include "core/material/CharacterPool.h"

#include "core/material/RandomSource.h"

#include <algorithm>

namespace piltrane {

CategoryTexts DefaultCategoryTexts()
{
    return {QByteArray(StandardLetters), QByteArray(StandardDiacritics), QByteArray(StandardNumbers),
            QByteArray(DefaultPunctuation), QByteArray(StandardProsigns)};
}

SetBoxes SetBoxes::fromMasks(int charSet1Chars, int charSet2Chars)
{
    SetBoxes boxes;
    for (int i = 0; i < CategoryCount; ++i) {
        boxes.set1[i] = (charSet1Chars >> i) & 1;
        boxes.set2[i] = (charSet2Chars >> i) & 1;
    }
    return boxes;
}

static int maskOf(const std::array<bool, CategoryCount>& row)
{
    int mask = 0;
    for (int i = 0; i < CategoryCount; ++i) {
        if (row[i])
            mask |= 1 << i;
    }
    return mask;
}

int SetBoxes::set1Mask() const
{
    return maskOf(set1);
}
int SetBoxes::set2Mask() const
{
    return maskOf(set2);
}

PoolSets ComposeSets(const CategoryTexts& texts, const SetBoxes& boxes)
{
    PoolSets sets;
    for (int i = 0; i < CategoryCount; ++i) {
        if (boxes.set1[i])
            sets.set1 += texts[i];
        if (boxes.set2[i])
            sets.set2 += texts[i];
    }
    if (sets.set1.isEmpty() && sets.set2.isEmpty()) {
        sets.set1 = FallbackSet1;
        sets.set2 = FallbackSet2;
        sets.fallback = true;
    }
    return sets;
}

PoolBuild BuildPools(const PoolInputs& inputs, RandomSource& random)
{
    PoolBuild build;
    build.radios = inputs.radios;
    CharacterPool& pool = build.pool;
    DrawRadios& radios = build.radios;

    PoolSets sets = ComposeSets(inputs.texts, inputs.boxes);
    pool.set1 = std::move(sets.set1);
    pool.set2 = std::move(sets.set2);
    build.fallback = sets.fallback;
    // The share is a percentage; a value typed beyond the spin edit's range would otherwise wrap or
    // make set 1 unreachable in a way the learner never asked for.
    pool.set2Share = std::clamp(inputs.share, 0, 100);

    if (pool.set1.isEmpty()) {
        radios.selected = DrawRadio::Set2Only;
        pool.drawFromSet1 = false;
        pool.mixedDraw = false;
        pool.separateDraw = false;
        radios.setEnabled(DrawRadio::Set1Only, false);
        radios.setEnabled(DrawRadio::Separate, false);
        radios.setEnabled(DrawRadio::Mixed, false);
        return build;
    }
    if (inputs.groupsMode)
        radios.setEnabled(DrawRadio::Set1Only, true);

    if (pool.set2.isEmpty()) {
        radios.selected = DrawRadio::Set1Only;
        pool.drawFromSet1 = true;
        pool.mixedDraw = false;
        pool.separateDraw = false;
        radios.setEnabled(DrawRadio::Set2Only, false);
        radios.setEnabled(DrawRadio::Separate, false);
        radios.setEnabled(DrawRadio::Mixed, false);
        return build;
    }

    if (inputs.groupsMode) {
        radios.setEnabled(DrawRadio::Set2Only, true);
        radios.setEnabled(DrawRadio::Separate, true);
        radios.setEnabled(DrawRadio::Mixed, true);
    }
    pool.drawFromSet1 = radios.selected == DrawRadio::Set1Only;
    pool.mixedDraw = radios.selected == DrawRadio::Mixed;
    pool.separateDraw = radios.selected == DrawRadio::Separate;
    if (pool.mixedDraw || pool.separateDraw)
        pool.drawFromSet1 = random.uniform(500) > 49;
    return build;
}

void SelectDraw(CharacterPool& pool, DrawRadio radio)
{
    switch (radio) {
    case DrawRadio::Set1Only:
    case DrawRadio::Set2Only:
        pool.mixedDraw = false;
        pool.separateDraw = false;
        pool.drawFromSet1 = radio == DrawRadio::Set1Only;
        break;
    case DrawRadio::Separate:
        pool.mixedDraw = false;
        pool.separateDraw = true;
        break;
    case DrawRadio::Mixed:
        pool.mixedDraw = true;
        pool.separateDraw = false;
        break;
    }
}

} // namespace piltrane

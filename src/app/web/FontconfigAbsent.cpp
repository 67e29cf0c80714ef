// The page has no system fonts to look through: it packs the game's font with the assets and
// names it at start-up, so the lookup that the desktop does through fontconfig finds nothing
// here and says why in its own words.

#include <fontconfig/fontconfig.h>

FcBool FcInit() { return FcFalse; }
FcPattern* FcNameParse(const FcChar8*) { return nullptr; }
FcBool FcConfigSubstitute(FcConfig*, FcPattern*, FcMatchKind) { return FcFalse; }
void FcDefaultSubstitute(FcPattern*) {}
FcPattern* FcFontMatch(FcConfig*, FcPattern*, FcResult* result) {
    if (result) *result = FcResultNoMatch;
    return nullptr;
}
void FcPatternDestroy(FcPattern*) {}
FcResult FcPatternGetString(const FcPattern*, const char*, int, FcChar8**) { return FcResultNoMatch; }

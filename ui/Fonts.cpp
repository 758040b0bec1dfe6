#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <cstdlib>

namespace zarp::ui {

namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");

// Where fonts-wine puts the font; it is not on fontconfig's path, so the
// program registers it itself.
const char* const kFontFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

bool Load() {
  if (QFontDatabase::families().contains(kFamily)) return true;
  for (const char* path : kFontFiles) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kFamily)) return true;
  }
  return false;
}

// The font holds bitmap strikes only, named by their cell height: 13, 16 and
// 20 pixels carry character heights of 11, 13 and 16 (8, 10 and 12 point).
// Qt matches the cell height, so the character height asked for is turned
// into the strike that carries it.
// A height more than a pixel away from every strike gets the substitute, as a
// bitmap font cannot be scaled to it. Returns 0 then.
int StrikeFor(int pixelHeight) {
  struct Strike {
    int characterHeight;
    int cellHeight;
  };
  static constexpr Strike strikes[] = {{11, 13}, {13, 16}, {16, 20}};
  for (const Strike& s : strikes) {
    if (std::abs(s.characterHeight - pixelHeight) <= 1) return s.cellHeight;
  }
  return 0;
}

// Scaled above 100 %, the strikes would be drawn at their own size with
// scaled spacing; a scalable face reads better there.
bool BitmapsFit() {
  return qGuiApp == nullptr || qGuiApp->devicePixelRatio() == 1.0;
}

}  // namespace

bool FormFontInstalled() {
  static const bool installed = Load();
  return installed;
}

QFont FormFont(int pixelHeight, bool bold) {
  QFont font;
  const int strike = StrikeFor(pixelHeight);
  // The bitmap face has no bold strike and Qt does not embolden bitmaps, so a
  // bold caption would come out regular: bold text takes the substitute.
  if (strike != 0 && !bold && FormFontInstalled() && BitmapsFit()) {
    font.setFamily(kFamily);
    font.setPixelSize(strike);
  } else {
    // A slightly condensed face comes closest to the widths the layouts
    // were measured in.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::SemiCondensed);
    font.setPixelSize(pixelHeight);
  }
  font.setBold(bold);
  return font;
}

}  // namespace zarp::ui

// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/Fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace zarp::ui {

namespace {

// The font holds bitmap strikes only, named by their cell height: 13, 16 and
// 20 pixels carry character heights of 11, 13 and 16 (8, 10 and 12 point).
struct Strike {
  int characterHeight;
  int cellHeight;
};
constexpr Strike kStrikes[] = {{11, 13}, {13, 16}, {16, 20}};

#ifdef Q_OS_WIN

// Windows draws no bitmap-only TrueType font through Qt, and Qt reads no
// strike of one there; so each strike, regular and bold, comes beside the
// program as an outline font of pixel squares (made by tools/form-fonts.py),
// one family per strike.
QString StrikeFamily(int cellHeight) { return QStringLiteral("Zarp32 Form %1").arg(cellHeight); }

bool Load() {
  const QDir folder(QCoreApplication::applicationDirPath());
  bool loaded = true;
  for (const Strike& s : kStrikes) {
    for (const char* weight : {"", "-bold"}) {
      const QString file =
          folder.filePath(QStringLiteral("zarp32-form-%1%2.ttf").arg(s.cellHeight).arg(QLatin1String(weight)));
      loaded = QFontDatabase::addApplicationFont(file) >= 0 && loaded;
    }
  }
  return loaded;
}

#else

const QString kFamily = QStringLiteral("MS Sans Serif");

// Where fonts-wine puts the font; it is not on fontconfig's path, so the
// program registers it itself.
const char* const kFontFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

// Room left of a glyph's origin when it is drawn, for ink before it.
constexpr int kLeftRoom = 4;

QByteArray Number(int n) { return QByteArray::number(n); }

// One strike as a font of its own, in the text form of a bitmap font (BDF),
// in regular or in bold. Bold is made as it was made for bitmap faces: each
// glyph is drawn a second time one pixel to the right and is one pixel wider.
QByteArray StrikeFont(const QRawFont& raw, bool bold) {
  const int cell = qRound(raw.pixelSize());
  const int ascent = qRound(raw.ascent());
  const int descent = qRound(raw.descent());
  const int height = ascent + descent;
  const int extra = bold ? 1 : 0;
  QByteArray glyphs;
  int count = 0;
  int widest = 1;
  for (char32_t c = 0x20; c <= 0xFFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || !raw.supportsCharacter(c)) continue;
    const QList<quint32> index = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    if (index.size() != 1) continue;
    const int advance = qRound(raw.advancesForGlyphIndexes(index).value(0).x());

    QImage ink(kLeftRoom + advance + 2 * kLeftRoom, height, QImage::Format_Grayscale8);
    ink.fill(255);
    {
      QPainter painter(&ink);
      painter.setPen(Qt::black);
      QGlyphRun run;
      run.setRawFont(raw);
      run.setGlyphIndexes(index);
      run.setPositions({QPointF(kLeftRoom, ascent)});
      painter.drawGlyphRun(QPointF(), run);
    }
    auto inked = [&](int x, int y) { return x >= 0 && x < ink.width() && qGray(ink.pixel(x, y)) < 128; };
    int left = ink.width();
    int right = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < ink.width(); ++x) {
        if (inked(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    // A blank glyph keeps one empty column.
    if (right < left) left = right = kLeftRoom;
    const int width = right - left + 1 + extra;
    widest = std::max(widest, width);

    glyphs += "STARTCHAR U+" + QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0') + "\n";
    glyphs += "ENCODING " + Number(int(c)) + "\n";
    glyphs += "SWIDTH " + Number((advance + extra) * 1000 / cell) + " 0\n";
    glyphs += "DWIDTH " + Number(advance + extra) + " 0\n";
    glyphs += "BBX " + Number(width) + " " + Number(height) + " " + Number(left - kLeftRoom) + " " + Number(-descent) +
              "\nBITMAP\n";
    for (int y = 0; y < height; ++y) {
      QByteArray row((width + 7) / 8, '\0');
      for (int i = 0; i < width; ++i) {
        const int x = left + i;
        if (inked(x, y) || (bold && inked(x - 1, y))) row[i / 8] = char(row[i / 8] | (0x80 >> (i % 8)));
      }
      glyphs += row.toHex().toUpper() + "\n";
    }
    glyphs += "ENDCHAR\n";
    ++count;
  }

  const QByteArray weight = bold ? "Bold" : "Regular";
  // SIZE at 72 dots per inch gives the pixel size; a PIXEL_SIZE property
  // would make fontconfig refuse the font.
  QByteArray font = "STARTFONT 2.1\nFONT --" + kFamily.toLatin1() + "-" + weight + "-R-Normal--" + Number(cell) + "-" +
                    Number(cell * 10) + "-72-72-P-0-ISO10646-1\n";
  font += "SIZE " + Number(cell) + " 72 72\n";
  font += "FONTBOUNDINGBOX " + Number(widest) + " " + Number(height) + " 0 " + Number(-descent) + "\n";
  font += "STARTPROPERTIES 6\nFAMILY_NAME \"" + kFamily.toLatin1() + "\"\nWEIGHT_NAME \"" + weight +
          "\"\nSLANT \"R\"\nSPACING \"P\"\nFONT_ASCENT " + Number(ascent) + "\nFONT_DESCENT " + Number(descent) +
          "\nENDPROPERTIES\n";
  font += "CHARS " + Number(count) + "\n" + glyphs + "ENDFONT\n";
  return font;
}

// Qt takes only the first strike of the file and makes no bold of a bitmap
// face, so each strike is registered as a font of its own, in regular and in
// bold.
bool Load() {
  if (QFontDatabase::families().contains(kFamily)) return true;
  for (const char* path : kFontFiles) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray face = file.readAll();
    bool loaded = true;
    for (const Strike& s : kStrikes) {
      const QRawFont raw(face, s.cellHeight);
      if (!raw.isValid() || raw.familyName() != kFamily || qRound(raw.pixelSize()) != s.cellHeight) {
        loaded = false;
        break;
      }
      for (bool bold : {false, true}) {
        loaded = QFontDatabase::addApplicationFontFromData(StrikeFont(raw, bold)) >= 0 && loaded;
      }
    }
    if (loaded) return true;
  }
  return false;
}

#endif

// The strike that carries a character height; Qt matches the cell height.
// A height more than a pixel away from every strike gets the substitute, as a
// bitmap font cannot be scaled to it. Returns 0 then.
int StrikeFor(int pixelHeight) {
  for (const Strike& s : kStrikes) {
    if (std::abs(s.characterHeight - pixelHeight) <= 1) return s.cellHeight;
  }
  return 0;
}

// Scaled above 100 %, the strikes would be drawn at their own size with
// scaled spacing; a scalable face reads better there.
bool BitmapsFit() { return qGuiApp == nullptr || qGuiApp->devicePixelRatio() == 1.0; }

}  // namespace

bool FormFontInstalled() {
  static const bool installed = Load();
  return installed;
}

QFont FormFont(int pixelHeight, bool bold) {
  QFont font;
  const int strike = StrikeFor(pixelHeight);
  if (strike != 0 && FormFontInstalled() && BitmapsFit()) {
#ifdef Q_OS_WIN
    font.setFamily(StrikeFamily(strike));
    // The squares are whole pixels; antialiasing would only blur their edges.
    font.setStyleStrategy(QFont::NoAntialias);
#else
    font.setFamily(kFamily);
#endif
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

void SetWindowFont(QWidget& window) {
  const QFont font = FormFont();
  window.setFont(font);
  QApplication::setFont(font, "QMenu");
  QApplication::setFont(font, "QMessageBox");
}

}  // namespace zarp::ui

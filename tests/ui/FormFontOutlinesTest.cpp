// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The outline fonts that carry the layouts' font on Windows (made by
// tools/form-fonts.py), drawn here without antialiasing at their cell height:
// every glyph, its advance and the font's metrics must equal those of the
// bitmap font the Linux build registers, regular and bold.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QtTest>

#include "ui/Fonts.h"

namespace {

// The text drawn into an image as wide as its advance plus room on each side
// for ink outside it, black on white.
QImage Drawn(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  constexpr int kRoom = 8;
  QImage image(metrics.horizontalAdvance(text) + 2 * kRoom, metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(kRoom, metrics.ascent()), text);
  return image;
}

QString Character(char32_t c) { return QString::fromUcs4(&c, 1); }

}  // namespace

class FormFontOutlinesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QStringLiteral(ZARP_FORM_FONTS_DIR).isEmpty()) QSKIP("the outline fonts were not made: " ZARP_FORM_FONTS_MISSING);
    if (!zarp::ui::FormFontInstalled()) QSKIP("the bitmap font (fonts-wine) is not installed");
    const QDir dir(QStringLiteral(ZARP_FORM_FONTS_DIR));
    const QStringList files = dir.entryList({QStringLiteral("zarp32-form-*.ttf")});
    QCOMPARE(files.size(), 6);
    for (const QString& file : files) QVERIFY2(QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0, qPrintable(file));
  }

  void sameAsBitmaps_data() {
    QTest::addColumn<int>("characterHeight");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("bold");
    for (const auto& [height, cell] : {std::pair{11, 13}, {13, 16}, {16, 20}}) {
      for (bool bold : {false, true}) {
        QTest::addRow("%d px%s", cell, bold ? " bold" : "") << height << cell << bold;
      }
    }
  }

  void sameAsBitmaps() {
    QFETCH(int, characterHeight);
    QFETCH(int, cell);
    QFETCH(bool, bold);
    const QFont bitmap = zarp::ui::FormFont(characterHeight, bold);
    QFont outline(QStringLiteral("Zarp32 Form %1").arg(cell));
    outline.setPixelSize(cell);
    outline.setBold(bold);
    outline.setStyleStrategy(QFont::NoAntialias);
    // Squares on the pixel grid need no hinting; none keeps any rasteriser's
    // hinter from moving them.
    outline.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(QFontInfo(bitmap).family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(QFontInfo(outline).family(), outline.family());
    QCOMPARE(QFontInfo(outline).bold(), bold);

    const QFontMetrics b(bitmap);
    const QFontMetrics o(outline);
    QCOMPARE(o.ascent(), b.ascent());
    QCOMPARE(o.descent(), b.descent());
    QCOMPARE(o.leading(), b.leading());
    // The mnemonics' underline.
    QCOMPARE(o.lineWidth(), b.lineWidth());
    QCOMPARE(o.underlinePos(), b.underlinePos());

    const QRawFont bitmapRaw = QRawFont::fromFont(bitmap);
    const QRawFont outlineRaw = QRawFont::fromFont(outline);
    QStringList wrong;
    int compared = 0;
    for (char32_t c = 0x20; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const bool has = bitmapRaw.supportsCharacter(c);
      const QString text = Character(c);
      if (has != outlineRaw.supportsCharacter(c)) {
        wrong << QStringLiteral("U+%1 only in the %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(has ? "bitmaps" : "outlines");
      } else if (has && (o.horizontalAdvance(text) != b.horizontalAdvance(text) || Drawn(outline, text) != Drawn(bitmap, text))) {
        wrong << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
      }
      compared += has ? 1 : 0;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 differ: %3").arg(wrong.size()).arg(compared).arg(wrong.mid(0, 20).join(' '))));
    QVERIFY(compared > 200);

    // A line of text: no pair is set closer or wider than its advances say.
    QString line;
    for (char c = 0x21; c < 0x7F; ++c) line += QLatin1Char(c);
    line += QStringLiteral(" Zarp 32 (Windows) AVAWAY Tf.");
    QCOMPARE(Drawn(outline, line), Drawn(bitmap, line));
  }
};

QTEST_MAIN(FormFontOutlinesTest)
#include "FormFontOutlinesTest.moc"

// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/AboutBox.h"

#include <algorithm>

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include "ZarpVersion.h"
#include "ui/Accelerators.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/Texts.h"

namespace zarp::ui {

// Null until assigned; the constructor below does not set it.
AboutBox* TheAboutBox = nullptr;

namespace {

// Places a label at its layout position. A substitute font may be wider than
// the one the layout was drawn for: the label then grows about its centre, so
// the caption stays whole and where the layout centres it.
void PlaceLabel(QLabel* label, int left, int top, int width, int height) {
  // The size hint depends on the label's font and text, so both must be set before the label is
  // placed.
  const int needed = label->sizeHint().width();
  if (needed > width) {
    // Half the excess, rounded up, goes to the left. A title needing 131 where the layout gives
    // 116 at 136 moves left by 8 to 128 and ends at 259 instead of 252.
    left -= (needed - width + 1) / 2;
    width = needed;
  }
  label->setGeometry(left, top, width, std::max(height, label->sizeHint().height()));
}

// A null `color` leaves the label its inherited text colour. Plain text is set explicitly because
// a label otherwise guesses from the caption whether it is rich text. The parent owns the label.
QLabel* MakeLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor* color) {
  auto* label = new QLabel(caption, parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, *color);
    label->setPalette(palette);
  }
  return label;
}

// The geometry includes the one pixel line on each side: a panel of 125x87 has 123x85 left inside,
// and its content starts at 1,1.
QFrame* MakePanel(QWidget* parent, QFrame::Shadow shadow, int left, int top, int width, int height) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | shadow);
  panel->setLineWidth(1);
  panel->setGeometry(left, top, width, height);
  return panel;
}

// Leaves its own pen, brush and font set on the painter, so a caller has to set its own again
// before drawing on. All parts are measured from the edges or centre of `body`: one of 30x34 gets
// a label of 22x12 that ends 2 above the bottom edge.
void DrawDisk(QPainter& p, const QRectF& body, const QColor& color, int number) {
  QPainterPath outline;
  // A floppy's top right corner is cut off.
  const qreal cut = 4;
  outline.moveTo(body.left(), body.top());
  outline.lineTo(body.right() - cut, body.top());
  outline.lineTo(body.right(), body.top() + cut);
  outline.lineTo(body.right(), body.bottom());
  outline.lineTo(body.left(), body.bottom());
  outline.closeSubpath();
  p.setPen(QPen(color.darker(170), 1));
  p.setBrush(color);
  p.drawPath(outline);

  // Metal shutter with its slot.
  const QRectF shutter(body.center().x() - 7, body.top(), 14, 10);
  p.setPen(QPen(QColor(0x55, 0x5a, 0x60), 1));
  p.setBrush(QColor(0xc9, 0xce, 0xd4));
  p.drawRect(shutter);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x3e, 0x44));
  p.drawRect(QRectF(shutter.left() + 8, shutter.top() + 2, 3, 6));

  // Label with the piece number.
  const QRectF label(body.left() + 4, body.bottom() - 14, body.width() - 8, 12);
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
  p.setBrush(QColor(0xfd, 0xfd, 0xf8));
  p.drawRect(label);
  p.setFont(FormFont(10, true));
  p.setPen(QColor(0x20, 0x20, 0x20));
  p.drawText(label, Qt::AlignCenter, QString::number(number));
}

}  // namespace

// Draws in a fixed space of 123x84 units, whatever the scale; a scale of 2 gives a pixmap of
// 246x168 device pixels. The background is filled first because the content of a new pixmap is
// undefined, and later shapes cover earlier ones.
QPixmap AboutPicture(qreal scale) {
  QPixmap picture(qRound(123 * scale), qRound(84 * scale));
  // Set before the painter is opened, so that the painter maps the 123x84 units to device pixels
  // and no coordinate below needs scaling.
  picture.setDevicePixelRatio(scale);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, 84);
  sky.setColorAt(0, QColor(0x2c, 0x5f, 0x8f));
  sky.setColorAt(1, QColor(0x12, 0x2c, 0x4a));
  p.fillRect(QRectF(0, 0, 123, 84), sky);

  // The whole file: a strip of text lines.
  const QRectF file(8.5, 6.5, 106, 17);
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
  p.setBrush(QColor(0xfa, 0xf6, 0xe8));
  p.drawRect(file);
  p.setPen(QPen(QColor(0x8c, 0x9c, 0xb0), 1));
  for (qreal y : {10.5, 14.5, 18.5}) p.drawLine(QPointF(12, y), QPointF(111, y));

  // Where it is cut, and where each part goes.
  const qreal third = file.width() / 3;
  QPen cutPen(QColor(0xe0, 0x3c, 0x2c), 1.5, Qt::DashLine);
  p.setPen(cutPen);
  for (int i = 1; i <= 2; ++i) {
    // With the strip starting at 8.5 and a third of 106 being about 35.33, the cuts fall at about
    // 43.8 and 79.2.
    const qreal x = file.left() + i * third;
    p.drawLine(QPointF(x, 2), QPointF(x, 28));
  }
  const QColor colors[3] = {QColor(0x30, 0x48, 0xa8), QColor(0x2f, 0x8a, 0x4c), QColor(0xb0, 0x5a, 0x1e)};
  for (int i = 0; i < 3; ++i) {
    // The middle of each part, about 26.2, 61.5 and 96.8. The disks below are 30 wide and centred
    // on it, which leaves about 5.3 between neighbours.
    const qreal x = file.left() + (i + 0.5) * third;
    p.setPen(QPen(QColor(0xf0, 0xe6, 0x9a), 1.5));
    // The shaft ends at 38, inside the head that spans 35 to 40, so no gap shows between them.
    p.drawLine(QPointF(x, 27), QPointF(x, 38));
    QPainterPath head;
    head.moveTo(x - 3.5, 35);
    head.lineTo(x + 3.5, 35);
    head.lineTo(x, 40);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xe6, 0x9a));
    p.drawPath(head);
    DrawDisk(p, QRectF(x - 15, 44.5, 30, 34), colors[i], i + 1);
  }
  return picture;
}

// The window flags ask for a title bar alone, without a close button. Each child is placed by
// fixed coordinates relative to its own parent, and the parents own their children, so nothing is
// deleted by hand.
AboutBox::AboutBox(QWidget* parent)
    : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("AboutBox");
  setWindowTitle(kAboutTitle);
  SetWindowFont(*this);
  // No layout manages the children, so they would not follow a resize; the fixed size keeps box
  // and coordinates in step.
  setFixedSize(396, 284);

  const QColor black(Qt::black);

  OkButton = new QPushButton(kOkCaption, this);
  OkButton->setObjectName("OkButton");
  OkButton->setGeometry(160, 253, 75, 25);
  OkButton->setDefault(true);
  // done() hides the box and ends a running exec(), which then returns 1, the value of
  // QDialog::Accepted.
  connect(OkButton, &QPushButton::clicked, this, [this] { done(1); });

  // Ends at 247 from the top, 6 above the button, which is why the button can be a child of the
  // box and not of this panel.
  OuterPanel = MakePanel(this, QFrame::Raised, 6, 6, 385, 241);
  OuterPanel->setObjectName("OuterPanel");

  TitleLabel = MakeLabel(OuterPanel, kProgramName, FormFont(32, true), &black);
  TitleLabel->setObjectName("TitleLabel");
  PlaceLabel(TitleLabel, 136, 16, 116, 37);

  VersionPanel = MakePanel(OuterPanel, QFrame::Sunken, 252, 70, 125, 87);
  VersionPanel->setObjectName("VersionPanel");
  VersionLabel = MakeLabel(VersionPanel, VersionText(QLatin1String(kVersion)), FormFont(13, true), &black);
  VersionLabel->setObjectName("VersionLabel");
  PlaceLabel(VersionLabel, 18, 20, 90, 16);
  LanguageLabel = MakeLabel(VersionPanel, kLanguage, FormFont(13, false), nullptr);
  LanguageLabel->setObjectName("LanguageLabel");
  PlaceLabel(LanguageLabel, 38, 50, 43, 16);

  PicturePanel = MakePanel(OuterPanel, QFrame::Sunken, 8, 70, 125, 87);
  PicturePanel->setObjectName("PicturePanel");
  PictureLabel = new QLabel(PicturePanel);
  PictureLabel->setObjectName("PictureLabel");
  PictureLabel->setGeometry(1, 1, 123, 84);
  // Drawn for the screen's pixel ratio, so that it stays sharp when scaled.
  PictureLabel->setPixmap(AboutPicture(devicePixelRatioF()));

  // The button is the only control that takes the focus.
  OkButton->setFocus();
  new Accelerators(this);
}

void AboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The constructor runs once, but the box can be shown again; this gives the button the focus at
  // every showing.
  OkButton->setFocus();
}

// Handles only plain F1 and Esc itself. Other keys go on to QDialog, whose handling of Enter
// clicks the default button and so reaches done(1).
void AboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    Application::Instance().HelpCommand(HELP_CONTEXT, static_cast<unsigned long>(HelpContext));
    event->accept();
    return;
  }
  // The box has no Cancel button: Esc does not close it, only "&OK" and Enter do.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Accepting the event and returning keeps it from QDialog, which would reject the dialog on
    // Esc, and from being passed on to a parent.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace zarp::ui

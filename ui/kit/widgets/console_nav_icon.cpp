/*
 * Draws the navigation icons as vector paths on a grid of kGrid units. Each section has a function
 * that builds its path; paint() centres and scales the grid into the given box, then fills the
 * voice input bars or strokes the outline of another section. Path coordinates have y growing
 * downwards while QPainterPath counts angles counter-clockwise, hence the sign changes around the
 * arcs.
 */
#include "ui/kit/widgets/console_nav_icon.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace orvane {
namespace {

// Widths are in grid units: paint() scales the painter, so strokes grow with the icon.
constexpr qreal kStroke = 1.5;
constexpr qreal kSettingsStroke = 1.25;

QPointF polar(QPointF centre, qreal radius, qreal angle) {
  // Angles run clockwise from the positive x axis (y grows downwards).
  return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// The y difference is negated because arcTo() counts angles counter-clockwise: a point straight
// above the centre gives 90.
qreal qtDegrees(QPointF centre, QPointF point) {
  return qRadiansToDegrees(std::atan2(-(point.y() - centre.y()), point.x() - centre.x()));
}

// A clockwise (on screen) arc from the path's current point to `to` around `centre`.
void clockwiseArcTo(QPainterPath& path, QPointF centre, qreal radius, QPointF to) {
  const qreal start = qtDegrees(centre, path.currentPosition());
  const qreal end = qtDegrees(centre, to);
  // atan2 can give -180 as well as 180 for a point to the left, so the difference is made positive
  // before the modulo. The first corner of meetingPath() runs from -180 to 90: -270 + 720 = 450,
  // which leaves a quarter turn of 90.
  const qreal sweep = std::fmod(start - end + 720, 360);
  path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start,
             -sweep);
}

QPainterPath circle(QPointF centre, qreal radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath homePath() {
  const QPointF centre(9, 9);
  const qreal radius = 6.6;
  const qreal circumference = 2 * M_PI * radius;
  QPainterPath path;
  // Dashes of 2.2 start every 4.4 units. The circumference is about 41.47, so the tenth dash
  // starts at 39.6 and is cut to about 1.87, ending where the first begins.
  for (qreal start = 0; start < circumference; start += 4.4) {
    const qreal length = std::min(2.2, circumference - start);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const qreal startDegrees = -qRadiansToDegrees(start / radius);
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, -qRadiansToDegrees(length / radius));
  }
  path.addPath(circle(centre, 2.1));
  return path;
}

QPainterPath voiceInputPath() {
  QPainterPath path;
  const QRectF bars[] = {{QPointF(2, 7.4), QPointF(3.5, 10.6)},
                         {QPointF(5, 5.2), QPointF(6.5, 12.8)},
                         {QPointF(8, 3), QPointF(9.5, 15)},
                         {QPointF(11, 5.8), QPointF(12.5, 12.2)},
                         {QPointF(14, 7.4), QPointF(15.5, 10.6)}};
  // Each bar is 1.5 wide, so a corner radius of 0.75 makes its ends half circles.
  for (const QRectF& bar : bars)
    path.addRoundedRect(bar, 0.75, 0.75);
  return path;
}

QPainterPath meetingPath() {
  QPainterPath path;
  path.moveTo(2.5, 4.5);
  clockwiseArcTo(path, {4, 4.5}, 1.5, {4, 3});
  path.lineTo(10.5, 3);
  clockwiseArcTo(path, {10.5, 4.5}, 1.5, {12, 4.5});
  path.lineTo(12, 8.5);
  clockwiseArcTo(path, {10.5, 8.5}, 1.5, {10.5, 10});
  path.lineTo(6, 10);
  path.lineTo(3, 12.3);
  path.lineTo(3, 4.5);
  path.closeSubpath();
  // This outline stays open: it starts at (13.5, 7), right of the first one, and ends at (7,
  // 11.7), below it, so the two do not cross.
  path.moveTo(13.5, 7);
  path.lineTo(14, 7);
  clockwiseArcTo(path, {14, 8.5}, 1.5, {15.5, 8.5});
  path.lineTo(15.5, 15.3);
  path.lineTo(13, 13.5);
  path.lineTo(8.5, 13.5);
  clockwiseArcTo(path, {8.5, 12}, 1.5, {7, 12});
  path.lineTo(7, 11.7);
  return path;
}

QPainterPath historyPath() {
  QPainterPath path = circle({9, 9}, 6.4);
  path.moveTo(9, 5.4);
  path.lineTo(9, 9);
  path.lineTo(11.5, 10.5);
  return path;
}

QPainterPath tasksPath() {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(3, 2), QPointF(15, 16)), 2, 2);
  path.moveTo(6, 6);
  path.lineTo(12, 6);
  path.moveTo(6, 9);
  path.lineTo(12, 9);
  path.moveTo(6, 12);
  path.lineTo(10, 12);
  return path;
}

QPainterPath accountPath() {
  QPainterPath path = circle({9, 5.5}, 3);
  // The box is 12 x 10 and only its upper half is drawn, from (3, 15) over (9, 10) to (15, 15).
  const QRectF body(QPointF(3, 10), QPointF(15, 20));
  path.arcMoveTo(body, 180);
  path.arcTo(body, 180, -180);
  return path;
}

QPainterPath settingsPath() {
  const QPointF centre(9, 9);
  const std::pair<qreal, qreal> tooth[] = {{-0.56, 4.7}, {-0.3, 4.7}, {-0.21, 6.6},
                                           {0.21, 6.6},  {0.3, 4.7},  {0.56, 4.7}};
  QPainterPath path;
  for (int i = 0; i < 6; ++i) {
    // The teeth stand 60 degrees apart; with y growing downwards, subtracting a quarter turn puts
    // the first one at the top.
    const qreal base = i * M_PI / 3 - M_PI / 2;
    for (const auto& [offset, radius] : tooth) {
      const QPointF point = polar(centre, radius, base + offset);
      if (path.elementCount() == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
  }
  // Closes the gear before the circle is added, as closeSubpath() acts on the latest subpath.
  path.closeSubpath();
  path.addPath(circle(centre, 2.7));
  return path;
}

}  // namespace

ConsoleNavIcon::ConsoleNavIcon(const Theme& theme, NavSection section, ColorRole color, int side,
                               QWidget* parent)
    : ThemedWidget(theme, parent), section_(section), color_(std::move(color)), side_(side) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(side, side);
}

void ConsoleNavIcon::setSection(NavSection section) {
  if (section == section_)
    return;
  section_ = section;
  update();
}

// A std::function cannot be compared with another, so unlike setSection() this repaints on every
// call.
void ConsoleNavIcon::setColor(ColorRole color) {
  color_ = std::move(color);
  update();
}

void ConsoleNavIcon::paint(QPainter& painter, const QRectF& box, NavSection section,
                           const QColor& color) {
  const qreal side = std::min(box.width(), box.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center() - QPointF(side / 2, side / 2));
  painter.scale(side / kGrid, side / kGrid);
  if (section == NavSection::voiceInput) {
    painter.fillPath(voiceInputPath(), color);
    // Balances the save() above, since this branch returns before the restore() at the end.
    painter.restore();
    return;
  }
  QPen pen(color, section == NavSection::settings ? kSettingsStroke : kStroke);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  // Without this, a brush left set by the caller would fill the outlines.
  painter.setBrush(Qt::NoBrush);
  switch (section) {
    case NavSection::home:
      painter.drawPath(homePath());
      break;
    case NavSection::meeting:
      painter.drawPath(meetingPath());
      break;
    case NavSection::history:
      painter.drawPath(historyPath());
      break;
    case NavSection::tasks:
      painter.drawPath(tasksPath());
      break;
    case NavSection::account:
      painter.drawPath(accountPath());
      break;
    case NavSection::settings:
      painter.drawPath(settingsPath());
      break;
    case NavSection::voiceInput:
      break;
  }
  painter.restore();
}

void ConsoleNavIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The role is resolved at each paint, so a new colour scheme shows with the next repaint;
  // without a role the icon is drawn in ink.
  paint(painter, QRectF(rect()), section_, resolve(color_, colors(), colors().ink));
}

}  // namespace orvane

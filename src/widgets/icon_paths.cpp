// The icons' shapes, each a set of strokes on a 24 x 24 grid, apart from the
// items that draw them.
#include "widgets/icon_paths.h"

#include <QPointF>
#include <initializer_list>

namespace kivelo {

// Joins the points with straight strokes, starting with a move to the first; the path is left
// open, and callers that need a closed outline call closeSubpath on it.
static QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

// Tries each known name in turn; a name that matches none falls through every branch and returns
// the empty path. Each stroke goes in as its own subpath through addPath, so separate strokes are
// not joined into one line.
QPainterPath iconPath(const QString &name)
{
    QPainterPath path;
    if (name == QLatin1String("download")) {
        // An arrow down into a tray: shaft, head, then the tray's sides and floor.
        path.addPath(polyline({{12, 3.5}, {12, 15}}));
        path.addPath(polyline({{7, 10}, {12, 15}, {17, 10}}));
        path.addPath(polyline({{4, 15.5}, {4, 20}, {20, 20}, {20, 15.5}}));
    } else if (name == QLatin1String("pause")) {
        path.addPath(polyline({{9, 6}, {9, 18}}));
        path.addPath(polyline({{15, 6}, {15, 18}}));
    } else if (name == QLatin1String("stop_circle")) {
        // A circle of radius 9 round the centre, with a 6 x 6 square centred inside it (9 to 15 on
        // both axes).
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.addRoundedRect(QRectF(9, 9, 6, 6), 1, 1);
    } else if (name == QLatin1String("delete")) {
        // A bin: lid, handle, body and two grooves.
        path.addPath(polyline({{4, 6.5}, {20, 6.5}}));
        path.addPath(polyline({{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}}));
        path.addPath(polyline({{6, 6.5}, {7, 20}, {17, 20}, {18, 6.5}}));
        path.addPath(polyline({{10, 10.5}, {10, 16}}));
        path.addPath(polyline({{14, 10.5}, {14, 16}}));
    } else if (name == QLatin1String("delete_sweep")) {
        // A small bin with the lines of a sweep before it.
        path.addPath(polyline({{11, 7}, {21, 7}}));
        path.addPath(polyline({{14.5, 7}, {14.5, 5}, {17.5, 5}, {17.5, 7}}));
        path.addPath(polyline({{12.5, 7}, {13.2, 19}, {18.8, 19}, {19.5, 7}}));
        path.addPath(polyline({{2.5, 10}, {9, 10}}));
        path.addPath(polyline({{2.5, 14}, {8, 14}}));
        path.addPath(polyline({{2.5, 18}, {7, 18}}));
    } else if (name == QLatin1String("search")) {
        // A lens of radius 6.5; the handle starts near its lower-right rim, about 10.5 + 6.5 ×
        // 0.707 ≈ 15.1 on each axis, and runs out at 45 degrees.
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        path.addPath(polyline({{15.3, 15.3}, {20.5, 20.5}}));
    } else if (name == QLatin1String("system_update")) {
        // A handset outline 12 wide and 20 tall, with a down arrow on its screen and a short line
        // near its foot.
        path.addRoundedRect(QRectF(6, 2, 12, 20), 2.5, 2.5);
        path.addPath(polyline({{12, 6.5}, {12, 14}}));
        path.addPath(polyline({{9, 11}, {12, 14}, {15, 11}}));
        path.addPath(polyline({{10.5, 18.5}, {13.5, 18.5}}));
    } else if (name == QLatin1String("arrow_back")) {
        path.addPath(polyline({{20, 12}, {4.5, 12}}));
        path.addPath(polyline({{10.5, 6}, {4.5, 12}, {10.5, 18}}));
    } else if (name == QLatin1String("check")) {
        path.addPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
    } else if (name == QLatin1String("logout")) {
        path.addPath(polyline({{10, 4}, {5, 4}, {5, 20}, {10, 20}}));
        path.addPath(polyline({{9.5, 12}, {20, 12}}));
        path.addPath(polyline({{16, 8}, {20, 12}, {16, 16}}));
    } else if (name == QLatin1String("mail")) {
        // An envelope: a rounded rectangle and the V of its flap, from near the top corners down
        // to the centre.
        path.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        path.addPath(polyline({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
    } else if (name == QLatin1String("person")) {
        // A head of radius 4, and shoulders as two curves meeting at (12, 13.5) below it.
        path.addEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4.5, 20.5);
        body.cubicTo(4.5, 15.5, 8, 13.5, 12, 13.5);
        body.cubicTo(16, 13.5, 19.5, 15.5, 19.5, 20.5);
        path.addPath(body);
    } else if (name == QLatin1String("broken_image")) {
        // A picture frame torn along a zigzag.
        path.addPath(polyline({{3, 13}, {3, 4}, {21, 4}, {21, 11}}));
        path.addPath(polyline({{3, 13}, {7, 9.5}, {11, 13.5}, {15, 9.5}, {21, 14}}));
        path.addPath(polyline({{3, 16.5}, {3, 20}, {21, 20}, {21, 17.5}}));
    } else if (name == QLatin1String("play")) {
        // Closed so that the side from (8, 19) back to (8, 5) is part of the outline.
        QPainterPath triangle = polyline({{8, 5}, {19, 12}, {8, 19}});
        triangle.closeSubpath();
        path.addPath(triangle);
    } else if (name == QLatin1String("info")) {
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.addPath(polyline({{12, 11}, {12, 16.5}}));
        // A half-unit stroke standing for the dot above the stem.
        path.addPath(polyline({{12, 7.5}, {12, 8}}));
    } else if (name == QLatin1String("chevron_left")) {
        path.addPath(polyline({{15, 5.5}, {8.5, 12}, {15, 18.5}}));
    } else if (name == QLatin1String("chevron_right")) {
        path.addPath(polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}));
    } else if (name == QLatin1String("arrow_forward")) {
        path.addPath(polyline({{4, 12}, {19.5, 12}}));
        path.addPath(polyline({{13.5, 6}, {19.5, 12}, {13.5, 18}}));
    } else if (name == QLatin1String("close")) {
        path.addPath(polyline({{6, 6}, {18, 18}}));
        path.addPath(polyline({{18, 6}, {6, 18}}));
    } else if (name == QLatin1String("refresh")) {
        QPainterPath arc;
        // Qt measures arc angles counter-clockwise from three o'clock: the arc starts at 60
        // degrees, about (15.75, 5.5), and sweeps 300 degrees round, leaving a gap at the upper
        // right where the arrow head sits.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 300);
        path.addPath(arc);
        path.addPath(polyline({{15.5, 3.5}, {16, 6.3}, {13.2, 7.5}}));
    } else if (name == QLatin1String("star")) {
        // Ten points alternating between the five tips and the inner corners, closed back to the
        // top tip.
        QPainterPath star = polyline({{12, 3},
                                      {14.6, 8.9},
                                      {21, 9.4},
                                      {16.1, 13.6},
                                      {17.6, 20},
                                      {12, 16.6},
                                      {6.4, 20},
                                      {7.9, 13.6},
                                      {3, 9.4},
                                      {9.4, 8.9}});
        star.closeSubpath();
        path.addPath(star);
    } else if (name == QLatin1String("favorite")) {
        QPainterPath heart;
        // Starts at the bottom tip, runs up the left lobe, dips to the notch at (12, 6.2), then
        // goes over the right lobe and back down.
        heart.moveTo(12, 20.5);
        heart.cubicTo(5, 15.5, 2.5, 12, 2.5, 8.5);
        heart.cubicTo(2.5, 5.5, 4.8, 3.5, 7.5, 3.5);
        heart.cubicTo(9.4, 3.5, 11, 4.6, 12, 6.2);
        heart.cubicTo(13, 4.6, 14.6, 3.5, 16.5, 3.5);
        heart.cubicTo(19.2, 3.5, 21.5, 5.5, 21.5, 8.5);
        heart.cubicTo(21.5, 12, 19, 15.5, 12, 20.5);
        heart.closeSubpath();
        path.addPath(heart);
    } else if (name == QLatin1String("report")) {
        // An octagon around an exclamation mark.
        QPainterPath octagon = polyline({{8.3, 3},
                                         {15.7, 3},
                                         {21, 8.3},
                                         {21, 15.7},
                                         {15.7, 21},
                                         {8.3, 21},
                                         {3, 15.7},
                                         {3, 8.3}});
        octagon.closeSubpath();
        path.addPath(octagon);
        // The exclamation mark: a stem and a half-unit dot below it. The octagon's corners lie 3.7
        // either side of 12.
        path.addPath(polyline({{12, 7.5}, {12, 13}}));
        path.addPath(polyline({{12, 16.3}, {12, 16.8}}));
    } else if (name == QLatin1String("more_vert")) {
        // Three dots of radius 0.9, 6.5 apart down the centre line.
        path.addEllipse(QPointF(12, 5.5), 0.9, 0.9);
        path.addEllipse(QPointF(12, 12), 0.9, 0.9);
        path.addEllipse(QPointF(12, 18.5), 0.9, 0.9);
    } else if (name == QLatin1String("videocam")) {
        path.addRoundedRect(QRectF(3, 6.5, 12.5, 11), 2, 2);
        // The lens: a trapezoid widening to the right of the body, closed along the body's edge at
        // x = 15.5.
        QPainterPath lens = polyline({{15.5, 10.5}, {21, 7.5}, {21, 16.5}, {15.5, 13.5}});
        lens.closeSubpath();
        path.addPath(lens);
    } else if (name == QLatin1String("play_circle")) {
        path.addEllipse(QPointF(12, 12), 9, 9);
        QPainterPath triangle = polyline({{10, 8.3}, {15.5, 12}, {10, 15.7}});
        triangle.closeSubpath();
        path.addPath(triangle);
    } else if (name == QLatin1String("expand_more")) {
        path.addPath(polyline({{6, 9.5}, {12, 15.5}, {18, 9.5}}));
    } else if (name == QLatin1String("volume_up") || name == QLatin1String("volume_off")) {
        // A speaker; with sound waves, or crossed out.
        QPainterPath speaker =
            polyline({{3.5, 9}, {7.5, 9}, {12, 5}, {12, 19}, {7.5, 15}, {3.5, 15}});
        speaker.closeSubpath();
        path.addPath(speaker);
        if (name == QLatin1String("volume_up")) {
            QPainterPath waves;
            // Two arcs on the right of the speaker: a small one centred at (13.5, 12) from 50 to
            // -50 degrees, and a wider one centred at (15, 12) from 55 to -55 degrees.
            waves.arcMoveTo(QRectF(10, 8.5, 7, 7), 50);
            waves.arcTo(QRectF(10, 8.5, 7, 7), 50, -100);
            waves.arcMoveTo(QRectF(8.5, 5, 13, 14), 55);
            waves.arcTo(QRectF(8.5, 5, 13, 14), 55, -110);
            path.addPath(waves);
        } else {
            // A cross to the right of the speaker in place of the waves.
            path.addPath(polyline({{15, 9.5}, {20, 14.5}}));
            path.addPath(polyline({{20, 9.5}, {15, 14.5}}));
        }
    } else if (name == QLatin1String("subtitles")) {
        path.addRoundedRect(QRectF(3, 5, 18, 14), 2.5, 2.5);
        path.addPath(polyline({{6.5, 12.5}, {10, 12.5}}));
        path.addPath(polyline({{12, 12.5}, {17.5, 12.5}}));
        path.addPath(polyline({{6.5, 15.5}, {13, 15.5}}));
        path.addPath(polyline({{15, 15.5}, {17.5, 15.5}}));
    } else if (name == QLatin1String("brightness")) {
        // A sun: a disc and eight rays.
        path.addEllipse(QPointF(12, 12), 3.8, 3.8);
        for (int i = 0; i < 8; ++i) {
            // fromPolar gives a unit step at i × 45 degrees (y grows downwards, so 90 degrees
            // points up). Each ray runs from 6.3 to 8.8 units out, clear of the disc of radius
            // 3.8; for i = 2 that is (12, 5.7) to (12, 3.2).
            const QLineF ray = QLineF::fromPolar(1, i * 45.0);
            const QPointF d(ray.dx(), ray.dy());
            path.addPath(polyline({QPointF(12, 12) + d * 6.3, QPointF(12, 12) + d * 8.8}));
        }
    } else if (name == QLatin1String("replay")) {
        // An open circle turning back, its arrow head at the top left.
        QPainterPath arc;
        // The arc starts at 100 degrees, near (10.5, 4.1), and turns 300 degrees
        // counter-clockwise, leaving the gap at the top right; the arrow head at (10.5, 4.3) sits
        // on its start.
        arc.arcMoveTo(QRectF(3.5, 4, 17, 17), 100);
        arc.arcTo(QRectF(3.5, 4, 17, 17), 100, 300);
        path.addPath(arc);
        path.addPath(polyline({{13.5, 1.5}, {10.5, 4.3}, {13.5, 7}}));
    } else if (name == QLatin1String("forward")) {
        QPainterPath arc;
        // The mirror of replay: from 80 degrees, near (13.5, 4.1), the arc turns 300 degrees
        // clockwise, and the head points right.
        arc.arcMoveTo(QRectF(3.5, 4, 17, 17), 80);
        arc.arcTo(QRectF(3.5, 4, 17, 17), 80, -300);
        path.addPath(arc);
        path.addPath(polyline({{10.5, 1.5}, {13.5, 4.3}, {10.5, 7}}));
    }
    return path;
}

} // namespace kivelo

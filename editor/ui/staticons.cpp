/*
 * Draws the four small stat icons pixel by pixel into transparent 16 x 16 images and wraps each as
 * an icon. StatIcons asks StatIconImage for each index in turn, so an icon's position in the list
 * equals its StatIconIndex value.
 */
#include "editor/ui/staticons.h"

#include <cmath>

namespace
{

// Both edges are inclusive, so left 2 and right 13 cover 12 columns; the caller keeps the bounds
// inside the image.
void FillRect(QImage& image, QRgb colour, int left, int right, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            image.setPixel(x, y, colour);
}

} // namespace

QImage StatIconImage(int index)
{
    // A negative index, or StatIconCount and above, gives a null image, not a blank one.
    if (index < 0 || index >= StatIconCount)
        return QImage();
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new ARGB32 image's pixels are not set, so clearing them makes every pixel outside the
    // shapes fully transparent.
    image.fill(Qt::transparent);
    switch (index) {
    case IconBelowCap:
        FillRect(image, qRgb(0, 38, 255), 2, 13, 6, 9);
        break;
    case IconAtCap:
        FillRect(image, qRgb(0, 99, 0), 2, 13, 3, 6);
        FillRect(image, qRgb(0, 99, 0), 2, 13, 9, 12);
        break;
    case IconOverCap:
        // Over cap: a vertical bar over rows 1..14 crossed by a horizontal bar over rows 6..9.
        FillRect(image, qRgb(255, 0, 0), 5, 8, 1, 14);
        FillRect(image, qRgb(255, 0, 0), 1, 12, 6, 9);
        break;
    case IconSection: {
        // Two rings and a centre square, centred on columns and rows 1..14.
        const QRgb black = qRgb(0, 0, 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The centre, 7.5, lies between the two middle pixels. Pixel (1, 7) is about 6.52
                // away and falls in the outer ring; pixel (0, 7) is about 7.52 away and stays
                // clear.
                const double d = std::hypot(x - 7.5, y - 7.5);
                if ((d >= 5.6 && d <= 7.0) || (d >= 2.9 && d <= 4.2))
                    image.setPixel(x, y, black);
            }
        }
        FillRect(image, black, 7, 8, 7, 8);
        break;
    }
    }
    return image;
}

QList<QIcon> StatIcons()
{
    QList<QIcon> icons;
    for (int i = 0; i < StatIconCount; ++i)
        icons.append(QIcon(QPixmap::fromImage(StatIconImage(i))));
    return icons;
}

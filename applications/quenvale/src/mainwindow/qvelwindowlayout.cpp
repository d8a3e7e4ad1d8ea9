#include "qvelwindowlayout.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
// The markers of the sections and items in the stream (big-endian), as Qt 5 writes them.
enum : quint8 {
    windowMarker = 0xff,
    toolBarsMarker = 0xfe,
    toolBarsExMarker = 0xfc,
    docksMarker = 0xfd,
    floatingTabsMarker = 0xf9,
    tabsMarker = 0xfa,
    sequenceMarker = 0xfc,
    widgetMarker = 0xfb,
};
// Left, right, top and bottom.
constexpr int areaCount = 4;
// Splits within splits: a window of a few docks nests a few deep.
constexpr int deepestSplit = 32;

class WindowLayoutCheck
{
public:
    explicit WindowLayoutCheck(const QByteArray& bytes) : m_data(bytes) {}

    bool fits(int version)
    {
        qint32 marker = 0, stored = 0;
        if (!i32(marker) || marker != windowMarker || !i32(stored) || stored != version)
            return false;
        while (m_pos < m_data.size()) {
            quint8 section = 0;
            u8(section);
            bool ok = false;
            switch (section) {
            case toolBarsMarker:
            case toolBarsExMarker:
                ok = toolBars(section == toolBarsExMarker);
                break;
            case docksMarker:
                ok = docks();
                break;
            case floatingTabsMarker:
                ok = skip(4 * 4) && dockInfo(0); // the group window's rectangle
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool toolBars(bool extended)
    {
        qint32 lines = 0;
        if (!count(lines, 2 * 4))
            return false;
        for (qint32 line = 0; line < lines; ++line) {
            qint32 area = 0, bars = 0;
            // Each bar: its name, whether shown, position, size and one or two packed ints.
            if (!i32(area) || area < 0 || area >= areaCount || !count(bars, 4 + 1 + (extended ? 4 : 3) * 4))
                return false;
            for (qint32 bar = 0; bar < bars; ++bar) {
                if (!string() || !skip(1 + (extended ? 4 : 3) * 4))
                    return false;
            }
        }
        return true;
    }
    bool docks()
    {
        qint32 areas = 0;
        if (!count(areas, 4 + 2 * 4 + 1 + 1 + 4) || areas > areaCount)
            return false;
        for (qint32 i = 0; i < areas; ++i) {
            qint32 area = 0;
            if (!i32(area) || area < 0 || area >= areaCount || !skip(2 * 4) || !dockInfo(0))
                return false;
        }
        // The central widget's size, then which area owns each corner.
        if (!skip(2 * 4))
            return false;
        for (int corner = 0; corner < 4; ++corner) {
            qint32 area = 0;
            if (!i32(area)
                || (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea
                    && area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea))
                return false;
        }
        return true;
    }
    // A run of docks side by side or tabbed: docks and nested runs.
    bool dockInfo(int depth)
    {
        quint8 marker = 0, orientation = 0;
        qint32 items = 0;
        if (depth > deepestSplit || !u8(marker) || (marker != tabsMarker && marker != sequenceMarker)
            || (marker == tabsMarker && !skip(4)) || !u8(orientation)
            || (orientation != Qt::Horizontal && orientation != Qt::Vertical) || !count(items, 1 + 4 + 1 + 4 * 4))
            return false;
        for (qint32 item = 0; item < items; ++item) {
            quint8 kind = 0;
            if (!u8(kind))
                return false;
            if (kind == widgetMarker) {
                // Its name, flags and either its rectangle or its position and size.
                if (!string() || !skip(1 + 4 * 4))
                    return false;
            } else if (kind == sequenceMarker) {
                if (!skip(4 * 4) || !dockInfo(depth + 1))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    bool skip(int n)
    {
        if (m_data.size() - m_pos < n)
            return false;
        m_pos += n;
        return true;
    }
    bool u8(quint8& value)
    {
        if (m_pos >= m_data.size())
            return false;
        value = quint8(m_data.at(m_pos++));
        return true;
    }
    bool i32(qint32& value)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        value = qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
        m_pos += 4;
        return true;
    }
    // A count of entries of at least entrySize bytes each, within the bytes left.
    bool count(qint32& n, int entrySize)
    {
        return i32(n) && n >= 0 && n <= (m_data.size() - m_pos) / entrySize;
    }
    // A string: its length in bytes (all ones for a null one), then UTF-16.
    bool string()
    {
        qint32 length = 0;
        if (!i32(length))
            return false;
        return length == -1 || (length >= 0 && length % 2 == 0 && skip(length));
    }

    const QByteArray& m_data;
    int m_pos = 0;
};
} // namespace

bool qvelWindowLayoutFits(const QByteArray& state, int version)
{
    return WindowLayoutCheck(state).fits(version);
}

import QtQuick
import Kivelo

// A titled row of the media hub: its title, then what the row shows (the
// section's carousel, the ranked cards). With no titles it takes no space,
// its title included.
Column {
    id: section
    property HubRowModel row

    visible: row !== null && row.count > 0
    spacing: AppTheme.space125
    Accessible.role: Accessible.Grouping
    Accessible.name: row ? row.title : ""

    SectionHeader {
        objectName: "sectionTitle"
        x: AppTheme.space250
        width: section.width - 2 * AppTheme.space250
        title: section.row ? section.row.title : ""
    }
}

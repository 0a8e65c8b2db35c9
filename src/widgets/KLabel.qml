import QtQuick
import QtQuick.Controls.Basic

// The text widget of every screen. Plain text by default: titles, messages
// and names come from servers, the database and the user, and a label left to
// guess its format would take "<img src=...>" in a title as markup, fetch
// from any host and break the layout. Rich text only where we write the
// markup ourselves, by setting textFormat explicitly.
Label {
    textFormat: Text.PlainText
}

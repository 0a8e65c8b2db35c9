import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The movies and TV pages' introduction: a title and a subtitle under it.
Column {
    property string title
    property string subtitle

    objectName: "_PageIntro"
    topPadding: AppTheme.space225
    bottomPadding: AppTheme.space100
    leftPadding: AppTheme.space250
    rightPadding: AppTheme.space250
    spacing: AppTheme.space075

    KLabel {
        objectName: "introTitle"
        width: parent.width - parent.leftPadding - parent.rightPadding
        text: parent.title
        color: AppTheme.onBackground
        font: AppTheme.hubIntroTitleFont
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
    KLabel {
        objectName: "introSubtitle"
        width: parent.width - parent.leftPadding - parent.rightPadding
        text: parent.subtitle
        color: AppTheme.hubLightText
        font: AppTheme.hubIntroSubtitleFont
        wrapMode: Text.Wrap
    }
}

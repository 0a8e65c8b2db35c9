import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The movies and TV pages' introduction: a title and a subtitle under it.
Column {
    property string title
    property string subtitle

    objectName: "_PageIntro"
    topPadding: 18
    bottomPadding: 8
    leftPadding: 20
    rightPadding: 20
    spacing: 6

    KLabel {
        objectName: "introTitle"
        width: parent.width - 40
        text: parent.title
        color: AppTheme.onBackground
        font: AppTheme.hubIntroTitleFont
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }
    KLabel {
        objectName: "introSubtitle"
        width: parent.width - 40
        text: parent.subtitle
        color: AppTheme.hubLightText
        font: AppTheme.hubIntroSubtitleFont
        wrapMode: Text.Wrap
    }
}

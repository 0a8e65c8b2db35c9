import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The cast row, for titles with a TMDB id: a photo, the name and the
// character of each credit; a credit opens the person's page.
TitledCard {
    id: castCard
    required property DetailScreenController controller

    objectName: "castCard"
    visible: castCard.controller.hasCast
    heading: qsTr("Cast")

    LoadingBand {
        height: 140
        visible: castCard.controller.castLoading
    }
    KHorizontalListView {
        objectName: "castRow"
        visible: !castCard.controller.castLoading && count > 0
        width: parent.width
        height: 190
        spacing: AppTheme.space175
        clip: true
        model: castCard.controller.cast
        delegate: AbstractButton {
            id: credit
            required property int index
            required property string name
            required property string character
            required property string photoUrl

            objectName: "castCredit"
            width: 110
            height: 190
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: name
            Accessible.description: character
            onClicked: castCard.controller.openPerson(credit.index)
            background: null
            contentItem: Column {
                spacing: AppTheme.space075
                CoverImage {
                    objectName: "castPhoto"
                    width: 110
                    height: 120
                    radius: AppTheme.radiusXl
                    source: credit.photoUrl
                    failureIcon: "person"
                    PressableSurface {
                        anchors.fill: parent
                        target: credit
                        radius: AppTheme.radiusXl
                    }
                }
                KLabel {
                    width: parent.width
                    text: credit.name
                    color: AppTheme.onArtwork
                    font: AppTheme.detailCreditNameFont
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                KLabel {
                    width: parent.width
                    text: credit.character
                    color: AppTheme.onArtworkSoft
                    font: AppTheme.bodySmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
        }
    }
}

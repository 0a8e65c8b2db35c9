import QtQuick
import Kivelo

// The media hub in mode `movies`.
MediaHubScreen {
    mode: MediaHubMode.Movies
}

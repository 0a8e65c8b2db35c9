import QtQuick
import Kivelo

// The media hub in mode `tvShows`.
MediaHubScreen {
    mode: MediaHubMode.TvShows
}

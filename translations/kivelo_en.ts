<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>AuthService</name>
    <message>
        <source>Unexpected response.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrightnessBar</name>
    <message>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CastRow</name>
    <message>
        <source>Cast</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CategoryScreen</name>
    <message>
        <source>Search in %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DbusScreenAwake</name>
    <message>
        <source>Playing a video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailFacts</name>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailHero</name>
    <message>
        <source>%1 of 5 stars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trailer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favourite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailRules</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume S%1:Ep%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play S%1:Ep01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to start download.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailScreen</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadMetaStore</name>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadScreen</name>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force stop all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force resume all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No downloads yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EpisodeTile</name>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GenresScreen</name>
    <message>
        <source>No genres available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find movies and shows by genre.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search genres</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeroCarousel</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KSearchField</name>
    <message>
        <source>Clear search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KSpinner</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your private cinema awaits with fresh arrivals, favorites, and continuing stories.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue your cinema journey.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email or username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create new account</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreInfoSheet</name>
    <message>
        <source>More Info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewReleaseNotifier</name>
    <message>
        <source>Just Added</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoTracksDialog</name>
    <message>
        <source>No audio or subtitle tracks found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayerCenterControls</name>
    <message>
        <source>Back 5 seconds (←)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play (Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward 10 seconds (→)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayerScreen</name>
    <message>
        <source>Missing stream URL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video playback is unavailable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2x Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to play this video.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayerSeekBar</name>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayerTopBar</name>
    <message>
        <source>Back (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture-in-picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unmute (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio and subtitles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback speed %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RandomScreen</name>
    <message>
        <source>Random</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fresh mix of 10 random movies and TV shows every time you refresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RankedRow</name>
    <message>
        <source>Rank %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecentlyAddedBadge</name>
    <message>
        <source>Recently Added</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegisterScreen</name>
    <message>
        <source>Create account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create your space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign up once and bring your favorites to every device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join and build your private cinema.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I already have an account</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RelatedRow</name>
    <message>
        <source>Related</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportIssueSheet</name>
    <message>
        <source>Report an issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Describe the issue...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenHeader</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchScreen</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search movies or shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SeasonEpisodeLoader</name>
    <message>
        <source>Season %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SeasonsSection</name>
    <message>
        <source>Episodes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Season</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No episodes available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SectionCarousel</name>
    <message>
        <source>Scroll left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedSheet</name>
    <message>
        <source>Playback speed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashContent</name>
    <message>
        <source>Welcome to Kivelo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your private cinema, ready anytime.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>Welcome to Kivelo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashSpinner</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplashUpdateView</name>
    <message>
        <source>Update Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A newer version is available. Please update to continue using Kivelo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Official Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact Admin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageNotices</name>
    <message>
        <source>1 favourite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 favourites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 history entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 history entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 TV show position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 TV show positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 issue report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 issue reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The local data was damaged and has been started afresh; nothing could be kept. The damaged file was moved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The local data was damaged and has been started afresh; kept %1. The damaged file was moved to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your data cannot be saved: %1 or its folder is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TopNavBar</name>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackDialog</name>
    <message>
        <source>Select Track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackMenu</name>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrailerPlayerScreen</name>
    <message>
        <source>Watch Trailer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We will open the trailer in your default browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Trailer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvSeason</name>
    <message>
        <source>Season %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::DetailScreen</name>
    <message>
        <source>Genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A detail read out by a screen reader: its label, then its value.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::DownloadRowsModel</name>
    <message>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough space on the disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server refused the file (HTTP %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server refused the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection was lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection stalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address cannot be downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::DownloadScreen</name>
    <message>
        <source>File not found on disk.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::FavoriteRowsModel</name>
    <message>
        <source>Movie</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::FavoritesScreen</name>
    <message>
        <source>No favorites yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::GenreEntryModel</name>
    <message numerus="yes">
        <source>%n titles</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kivelo::GenresScreen</name>
    <message>
        <source>Adult</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::HomeScreen</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TV Shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::LoginScreen</name>
    <message>
        <source>Login failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::MediaHubScreen</name>
    <message>
        <source>Continue Watching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TV Shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse movie picks, new arrivals, and genre collections.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse top shows, fresh additions, and genre collections.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load movies right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No content available right now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trending Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top 10 Picks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Arrivals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best TV Shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K-Dramas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anime Spotlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hindi &amp; Tamil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Punjabi Picks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adults Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action &amp; Adventure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crime &amp; Drama</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drama &amp; Fantasy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sci-Fi &amp; Mystery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thriller &amp; Horror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Romance &amp; Music</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::PickedTitlesModel</name>
    <message>
        <source>TV Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movie</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::RandomScreen</name>
    <message>
        <source>Unable to load random picks right now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::RegisterScreen</name>
    <message>
        <source>Signup failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signup failed. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::ScreenAwake</name>
    <message>
        <source>Playing a video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::SearchScreen</name>
    <message>
        <source>Start typing to search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No results found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::SingleInstance</name>
    <message>
        <source>Another copy of Kivelo is running but does not answer; it holds %1. End that copy, then start Kivelo again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kivelo::UpdatesScreen</name>
    <message>
        <source>No recent updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

/*
 * Builds the development server's fake catalogue of titles as JSON. A hand-written table of real
 * titles becomes sampleCatalogue, whose keys and season keys vary by position and which carries a
 * few odd but valid values. makeGenerated turns an index into a synthetic title by mixing it with
 * splitmix, and toJson, generatedTitle, freshTitle and generatedCatalogueText present that title.
 * Every result depends only on its arguments, so the same call gives the same output.
 * generatedCatalogueText writes JSON text directly instead of building a json tree, and its
 * element i holds the same values as generatedTitle(i) for the same nowMs.
 */
#include "catalogue.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace kivelo::devserver {

namespace {

// Milliseconds in a day (86,400,000); all stamp arithmetic here works in milliseconds and divides
// by 1000 where a key is written in seconds.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// One hand-written row of kSampleTitles; sampleCatalogue copies each field into the matching JSON
// member, and the name also yields the slug, key, file paths, IMDb search link and trailer id.
struct SampleTitle
{
    const char *name;
    bool tv;
    // Slash-separated genre list, written to "movieinfo".
    const char *info;
    // Language or category word, written to "movietype".
    const char *type;
    // Year and duration are kept as text; sampleCatalogue later turns two years into numbers.
    const char *year;
    const char *duration;
    double rating;
    std::int64_t views;
    // TMDB id as a string, written to "tmdb"; sampleCatalogue later turns Dangal's into a number.
    const char *tmdb;
    const char *description;
};

// Hand-made so that every row of the media hub, the genre tiles and the
// category words have titles, with realistic values to look at.
const SampleTitle kSampleTitles[] = {
    // Featured names
    {"Stranger Things", true, "Drama/Fantasy/Horror/Sci-Fi", "English", "2016", "50m", 8.7, 982340,
     "66732",
     "When a young boy vanishes in a small Indiana town, his friends, his mother and the local "
     "chief of police uncover secret experiments, terrifying supernatural forces and one very "
     "strange little girl."},
    {"Mirzapur", true, "Action/Crime/Thriller", "Hindi", "2018", "55m", 8.4, 754120, "74390",
     "The iron-fisted Akhandanand Tripathi rules the lawless town of Mirzapur through guns and "
     "carpets, until two brothers pulled into his world start wanting a throne of their own."},
    {"Money Heist", true, "Action/Crime/Mystery/Thriller", "Spanish", "2017", "70m", 8.2, 891003,
     "71446",
     "A mysterious man known as the Professor recruits eight robbers with nothing to lose for the "
     "most ambitious heist in history: printing billions inside the Royal Mint of Spain."},
    {"Game of Thrones", true, "Action/Adventure/Drama/Fantasy", "English", "2011", "57m", 9.2,
     1204551, "1399",
     "Nine noble families fight for control of the lands of Westeros while an ancient enemy "
     "returns after being dormant for thousands of years beyond the Wall."},
    {"Dark", true, "Crime/Drama/Mystery/Sci-Fi", "German", "2017", "60m", 8.7, 402318, "70523",
     "A missing child sets four families on a frantic hunt for answers in a small German town, "
     "unearthing a mystery that spans three generations and a tunnel through time."},
    {"Peaky Blinders", true, " Crime / Drama /", "English", "2013", "58m", 8.8, 688240, "60574",
     "Birmingham, 1919. Tommy Shelby and his razor-capped gang climb from the back streets to "
     "the halls of power, one wager, one deal and one enemy at a time."},
    {"The Witcher", true, "Action/Adventure/Fantasy", "English", "2019", "60m", 8, 577412, "71912",
     "Geralt of Rivia, a mutated monster hunter for hire, journeys toward his destiny in a "
     "turbulent world where people often prove more wicked than beasts."},
    {"Thor", false, "Action/Adventure/Fantasy", "English", "2011", "1h 55m", 7.0, 455120, "10195",
     "Cast out of Asgard by his father for his arrogance, the mighty Thor lands on Earth without "
     "his hammer and must prove himself worthy while his brother schemes for the throne."},
    {"Lock & Key", true, "Drama/Fantasy/Horror/Mystery", "English", "2020", "50m", 7.3, 233870,
     "86423",
     "After their father's death, three siblings move into their ancestral home and find magical "
     "keys that unlock powers, secrets and a demon that wants them all."},
    // K-dramas
    {"Crash Landing on You", true, "K-Drama/Romance/Comedy", "Korean", "2019", "80m", 8.7, 512044,
     "94796",
     "A paragliding accident drops a South Korean heiress on the wrong side of the border, where "
     "a stern North Korean officer decides to hide her and get her home."},
    {"Squid Game", true, "Korean/Thriller/Drama/Mystery", "Korean", "2021", "55m", 8.0, 1420007,
     "93405",
     "Hundreds of cash-strapped players accept a strange invitation to compete in children's "
     "games. Inside, a tempting prize awaits, with deadly high stakes."},
    {"Goblin", true, "K-Drama/Fantasy/Romance", "Korean", "2016", "75m", 8.6, 301662, "67915",
     "A goblin cursed with immortality searches for the human bride who alone can end his life, "
     "sharing his house with a forgetful grim reaper along the way."},
    {"Vincenzo", true, "Korean Drama/Crime/Comedy", "Korean", "2021", "80m", 8.4, 288410, "117376",
     "A Korean-Italian mafia lawyer returns to Seoul to recover hidden gold and ends up fighting a "
     "ruthless conglomerate with the tenants of a crumbling plaza."},
    {"Parasite", false, "Korean/Thriller/Drama", "Korean", "2019", "2h 12m", 8.5, 640300, "496243",
     "Greed and class discrimination threaten the newly formed symbiotic relationship between the "
     "wealthy Park family and the destitute Kim clan."},
    // Anime
    {"Attack on Titan", true, "Anime/Action/Fantasy", "Japanese", "2013", "24m", 9.1, 720114,
     "1429",
     "Humanity lives behind towering walls to escape the giant Titans that devour people. When "
     "the walls fall, young Eren swears to wipe every Titan from the earth."},
    {"Demon Slayer", true, "Anime/Action/Adventure/Fantasy", "Japanese", "2019", "24m", 8.6, 598211,
     "85937",
     "After demons slaughter his family and turn his sister into one of them, Tanjiro sets out to "
     "become a demon slayer and find a way to make her human again."},
    {"Your Name", false, "Anime/Romance/Drama/Fantasy", "Japanese", "2016", "1h 46m", 8.4, 366093,
     "372058",
     "Two teenagers who have never met, a girl in a mountain town and a boy in Tokyo, start "
     "waking up in each other's bodies as a comet approaches."},
    {"Spirited Away", false, "Anime/Adventure/Fantasy", "Japanese", "2001", "2h 5m", 8.6, 410552,
     "129",
     "Wandering into a world of spirits, ten-year-old Chihiro must work in a witch's bathhouse to "
     "free herself and her parents, who were turned into pigs."},
    {"Jujutsu Kaisen", true, "Anime/Action/Fantasy/Supernatural", "Japanese", "2020", "24m", 8.5,
     333018, "95479",
     "A high-school student swallows a cursed finger to save his friends and becomes host to a "
     "powerful curse, joining a secret school of sorcerers."},
    // Hindi
    {"3 Idiots", false, "Comedy/Drama", "Hindi", "2009", "2h 50m", 8.4, 501200, "20453",
     "Two friends search for their long-lost college companion, remembering the free spirit who "
     "taught them to chase excellence instead of success."},
    {"Dangal", false, "Action/Biography/Drama/Sport", "Hindi", "2016", "2h 41m", 8.3, 433009,
     "360814",
     "A former wrestler trains his two daughters against all odds to become world-class "
     "wrestlers and win the gold medal he never could."},
    {"Sacred Games", true, "Action/Crime/Thriller", "hindi", "2018", "50m", 8.5, 377418, "76669",
     "A troubled Mumbai police officer receives a call from a notorious gangster warning him to "
     "save the city within twenty-five days."},
    {"Gully Boy", false, "Drama/Music", "Hindi", "2019", "2h 34m", 7.9, 190233, "500093",
     "A street rapper from the slums of Mumbai rises from his humble beginnings to find his voice "
     "in the city's underground hip-hop scene."},
    {"Pathaan", false, "Action/Thriller", "Hindi", "2023", "2h 26m", 5.9, 288003, "864692",
     "An exiled spy comes back into action to stop a mercenary group and its deadly plan against "
     "the country."},
    {"The Family Man", true, "Action/Comedy/Drama/Thriller", "Hindi", "2019", "45m", 8.7, 402777,
     "93352",
     "A middle-class man secretly works as an intelligence officer for a special cell, juggling "
     "terror plots with parent-teacher meetings."},
    // Tamil
    {"Vikram", false, "Action/Crime/Thriller", "Tamil", "2022", "2h 55m", 8.3, 264551, "799876",
     "A special agent investigates a string of murders by masked men and discovers the trail "
     "leads to a drug syndicate and a man everyone thought was dead."},
    {"Jai Bhim", false, "Crime/Drama/Mystery", "Tamil", "2021", "2h 44m", 8.8, 199870, "856192",
     "A tribal woman and a righteous lawyer battle in court to unravel the mystery around the "
     "disappearance of her husband, who was taken away by the police."},
    {"Kaithi", false, "Action/Thriller", "Tamil", "2019", "2h 25m", 8.4, 176004, "621013",
     "Just released from prison, a man agrees to drive a truck full of poisoned policemen to a "
     "hospital through a night crawling with gangsters."},
    {"Super Deluxe", false, "Crime/Drama/Thriller", "Tamil", "2019", "2h 56m", 8.3, 98112, "572164",
     "An unfaithful wife, a father returning home after years, a curious teenager and a priest "
     "face one unusual day that tests everything they believe."},
    // Punjabi
    {"Carry On Jatta", false, "Comedy/Romance", "Punjabi", "2012", "2h 10m", 8.0, 145520, "222899",
     "Jass falls for Mahi, who will only marry a man without a family, so he invents a tangle of "
     "lies that grows more chaotic with every relative who visits."},
    {"Qismat", false, "Drama/Romance", "Punjabi", "2018", "2h 13m", 8.2, 133874, "541306",
     "A carefree young man falls for a girl who is already engaged, and fate keeps testing how "
     "far their love can go."},
    {"Chal Mera Putt", false, "Comedy/Drama", "Punjabi", "2019", "1h 58m", 7.6, 87320, "612706",
     "Three Punjabi immigrants without papers in Birmingham try everything to stay in the "
     "country, hiding from the authorities and from their own relatives."},
    {"Sufna", false, "Romance/Music/Drama", "Punjabi", "2020", "2h 3m", 7.9, 76541, "669588",
     "In the cotton fields of Rajasthan, a carefree farm boy falls for a determined young woman "
     "whose dreams are bigger than their village."},
    // Adult
    {"Fifty Shades of Grey", false, "Drama/Romance/Thriller", "Adult", "2015", "2h 5m", 4.2, 310221,
     "216015",
     "A literature student's interview with a young billionaire leads to an intense relationship "
     "that tests her limits and his need for control."},
    {"Basic Instinct", false, "Crime/Mystery/Thriller", "Adult", "1992", "2h 7m", 7.0, 188731,
     "402",
     "A violent police detective investigates a brutal murder that might involve a manipulative "
     "and seductive novelist."},
    {"Eyes Wide Shut", false, "Drama/Mystery/Thriller", "Adult", "1999", "2h 39m", 7.5, 120984,
     "345",
     "After his wife's startling confession, a New York doctor sets out on a night-long odyssey "
     "that leads him into a secret society."},
    // Action, adventure, crime, drama, sci-fi, mystery, horror, romance and music
    {"Inception", false, "Action/Adventure/Sci-Fi/Thriller", "English", "2010", "2h 28m", 8.8,
     1033455, "27205",
     "A thief who steals corporate secrets through dream-sharing technology is offered a chance "
     "to erase his past by planting an idea in a target's mind."},
    {"Mad Max: Fury Road", false, "Action/Adventure/Sci-Fi", "English", "2015", "2h", 8.1, 522040,
     "76341",
     "In a post-apocalyptic wasteland, a woman rebels against a tyrant in search of her homeland "
     "with the help of prisoners and a drifter named Max."},
    {"John Wick", false, "Action/Crime/Thriller", "English", "2014", "1h 41m", 7.4, 611230,
     "245891",
     "An ex-hitman comes out of retirement to track down the gangsters who took everything from "
     "him."},
    {"The Dark Knight", false, "Action/Crime/Drama", "English", "2008", "2h 32m", 9.0, 1322001,
     "155",
     "When the menace known as the Joker wreaks havoc on Gotham, Batman must accept one of the "
     "greatest tests of his ability to fight injustice."},
    {"Breaking Bad", true, "Crime/Drama/Thriller", "English", "2008", "47m", 9.5, 1102334, "1396",
     "A chemistry teacher diagnosed with cancer turns to making methamphetamine with a former "
     "student to secure his family's future."},
    {"The Godfather", false, "Crime/Drama", "English", "1972", "2h 55m", 9.2, 876012, "238",
     "The ageing patriarch of an organised crime dynasty transfers control of his clandestine "
     "empire to his reluctant youngest son."},
    {"Interstellar", false, "Adventure/Drama/Sci-Fi", "English", "2014", "2h 49m", 8.7, 998776,
     "157336",
     "As Earth's future grows uncertain, a team of explorers travels through a wormhole in space "
     "to ensure humanity's survival."},
    {"The Lord of the Rings: The Fellowship of the Ring", false, "Action/Adventure/Drama/Fantasy",
     "English", "2001", "2h 58m", 8.9, 905441, "120",
     "A meek hobbit and eight companions set out on a journey to destroy the powerful One Ring "
     "and save Middle-earth from the Dark Lord Sauron."},
    {"Blade Runner 2049", false, "Action/Drama/Mystery/Sci-Fi", "English", "2017", "2h 44m", 8.0,
     377120, "335984",
     "A young blade runner's discovery of a long-buried secret leads him to track down a former "
     "blade runner who has been missing for thirty years."},
    {"Arrival", false, "Drama/Mystery/Sci-Fi", "English", "2016", "1h 56m", 7.9, 288554, "329865",
     "A linguist works with the military to communicate with alien lifeforms after twelve "
     "mysterious spacecraft appear around the world."},
    {"Sherlock", true, "Crime/Drama/Mystery/Thriller", "English", "2010", "88m", 9.1, 645332,
     "19885",
     "A modern update finds the famous sleuth and his doctor partner solving crime in "
     "twenty-first-century London."},
    {"Knives Out", false, "Comedy/Crime/Mystery", "English", "2019", "2h 10m", 7.9, 402119,
     "546554",
     "A detective investigates the death of the patriarch of an eccentric, combative family."},
    {"Get Out", false, "Horror/Mystery/Thriller", "English", "2017", "1h 44m", 7.8, 355012,
     "419430",
     "A young man visits his girlfriend's parents for the weekend, where his uneasiness about "
     "their reception eventually reaches a boiling point."},
    {"The Conjuring", false, "Horror/Mystery/Thriller", "English", "2013", "1h 52m", 7.5, 498003,
     "138843",
     "Paranormal investigators Ed and Lorraine Warren help a family terrorised by a dark presence "
     "in their secluded farmhouse."},
    {"Hereditary", false, "Drama/Horror/Mystery", "English", "2018", "2h 7m", 7.3, 231877, "493922",
     "A grieving family is haunted by tragic and disturbing occurrences after the death of their "
     "secretive grandmother."},
    {"A Quiet Place", false, "Drama/Horror/Sci-Fi", "English", "2018", "1h 30m", 7.5, 412998,
     "447332", "A family must live in silence to hide from creatures that hunt by sound."},
    {"The Haunting of Hill House", true, "Drama/Horror/Mystery", "English", "2018", "60m", 8.6,
     298774, "72844",
     "Flashing between past and present, a fractured family confronts haunting memories of their "
     "old home and the terrifying events that drove them from it."},
    {"La La Land", false, "Comedy/Drama/Music/Romance", "English", "2016", "2h 8m", 8.0, 377650,
     "313369",
     "While navigating their careers in Los Angeles, a pianist and an actress fall in love while "
     "attempting to reconcile their aspirations for the future."},
    {"Bohemian Rhapsody", false, "Biography/Drama/Music", "English", "2018", "2h 14m", 7.9, 402556,
     "424694",
     "The story of the legendary rock band Queen and lead singer Freddie Mercury, leading up to "
     "their famous performance at Live Aid."},
    {"The Notebook", false, "Drama/Romance", "English", "2004", "2h 3m", 7.8, 322901, "11036",
     "An elderly man reads to a woman with dementia the story of two young lovers whose romance "
     "is threatened by the difference in their social classes."},
    {"A Star Is Born", false, "Drama/Music/Romance", "English", "2018", "2h 16m", 7.6, 288419,
     "332562",
     "A musician helps a young singer find fame as age and alcoholism send his own career into a "
     "downward spiral."},
    {"Whiplash", false, "Drama/Music", "English", "2014", "1h 46m", 8.5, 301447, "244786",
     "A promising young drummer enrols at a cut-throat music conservatory where his dreams are "
     "mentored by an instructor who will stop at nothing."},
    {"The Mandalorian", true, "Action/Adventure/Fantasy/Sci-Fi", "English", "2019", "40m", 8.7,
     701223, "82856",
     "After the fall of the Galactic Empire, a lone gunfighter makes his way through the outer "
     "reaches of the lawless galaxy with a mysterious child."},
    {"House of the Dragon", true, "Action/Adventure/Drama/Fantasy", "English", "2022", "60m", 8.4,
     588210, "94997",
     "Two hundred years before the events of Game of Thrones, House Targaryen tears itself apart "
     "in a war of succession fought with dragons."},
    {"The Boys", true, "Action/Comedy/Crime/Sci-Fi", "English", "2019", "60m", 8.7, 733100, "76479",
     "A group of vigilantes sets out to take down corrupt superheroes who abuse their "
     "superpowers."},
    {"Wednesday", true, "Comedy/Crime/Fantasy/Mystery", "English", "2022", "50m", 8.1, 811002,
     "119051",
     "Smart, sarcastic and a little dead inside, Wednesday Addams investigates a murder spree "
     "while making new friends and foes at Nevermore Academy."},
    {"Dune", false, "Action/Adventure/Drama/Sci-Fi", "English", "2021", "2h 35m", 8.0, 688901,
     "438631",
     "A noble family becomes embroiled in a war for control over the galaxy's most valuable asset "
     "while its heir is troubled by visions of a dark future."},
    {"Oppenheimer", false, "Biography/Drama/History", "English", "2023", "3h", 8.3, 902334,
     "872585",
     "The story of J. Robert Oppenheimer's role in the development of the atomic bomb during the "
     "Second World War."},
    {"The Shawshank Redemption", false, "Drama", "English", "1994", "2h 22m", 9.3, 1455002, "278",
     "Over the course of several years, two convicts form a friendship, seeking consolation and, "
     "eventually, redemption through basic compassion."},
    {"Dark Matter", true, "Drama/Mystery/Sci-Fi/Thriller", "English", "2024", "50m", 7.6, 140233,
     "205715",
     "A physicist is abducted into an alternate version of his life and must find his way back "
     "to his family through a maze of other worlds."},
    {"Hamilton", false, "Biography/Drama/History/Musical", "English", "2020", "2h 40m", 8.3, 201445,
     "556574",
     "The real life of one of America's founding fathers, told through a blend of hip-hop, jazz "
     "and show tunes, filmed live on Broadway."},
    {"Avatar: The Way of Water", false, "Action/Adventure/Fantasy/Sci-Fi", "Hindi Dubbed", "2022",
     "3h 12m", 7.5, 512330, "76600",
     "Jake Sully lives with his newfound family on Pandora. When a familiar threat returns, he "
     "must work with Neytiri and the Na'vi to protect their home."},
};

// Row count is taken from the array itself, so adding or removing rows needs no other change;
// sampleTitleCount reports it.
constexpr int kSampleCount = sizeof(kSampleTitles) / sizeof(kSampleTitles[0]);

// splitmix64 mixing step: it adds a fixed odd constant and scrambles with shifts and multiplies.
// Feeding each result back in yields a chain of well-spread 64-bit values from one seed
// (youtubeId, pushKey), and one call turns a small index into random-looking bits (makeGenerated).
// Unsigned arithmetic wraps, so large values are well defined.
std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Locale-independent ASCII test: bytes at 0x80 and above, such as parts of UTF-8 characters, never
// count.
bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Trailer id shaped like a YouTube video id: 11 characters, each taken from the next splitmix
// value of a chain seeded with stableHash(seed), so a slug always maps to the same id.
std::string youtubeId(std::string_view seed)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::uint64_t h = stableHash(seed);
    std::string id;
    for (int i = 0; i < 11; ++i) {
        h = splitmix(h);
        // h % 64 is 0..63, exactly the alphabet's characters and never its terminating NUL.
        id += alphabet[h % 64];
    }
    return id;
}

// A key in the style of a Firebase push id that ends in a letter, so it carries
// no time stamp.
std::string pushKey(std::string_view seed)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::uint64_t h = stableHash(seed);
    // The result is "-N" plus 14 letters, 16 characters in all, derived only from the seed.
    std::string key = "-N";
    for (int i = 0; i < 14; ++i) {
        h = splitmix(h);
        // h % 52 picks among the 52 letters, never the NUL stored after them.
        key += letters[h % 52];
    }
    return key;
}

// Builds an IMDb search link for the name, percent-encoding every byte except ASCII letters,
// digits and "-._". For "Mad Max: Fury Road" the query becomes "Mad%20Max%3A%20Fury%20Road".
std::string imdbSearch(std::string_view name)
{
    std::string out = "https://www.imdb.com/find/?q=";
    for (unsigned char c : name) {
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            // Room for "%", two hex digits and the NUL; c is unsigned char, so %02X never prints
            // more than two digits.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

// Keys stamped a few days before `nowMs` (seconds and milliseconds), keys
// stamped long ago, and keys without a trailing time stamp, in turn.
std::string sampleKey(int index, const std::string &slug, std::int64_t nowMs)
{
    // Index 0 to 4 picks case 0 to 4, then the cycle repeats: index 7 takes case 2 and index 8
    // case 3.
    switch (index % 5) {
    case 0:
        // Seconds: for index 5, index % 7 is 5, so the stamp is 6 days before nowMs, then divided
        // by 1000.
        return slug + "-" + std::to_string((nowMs - (1 + index % 7) * kDayMs) / 1000);
    case 1:
        // Milliseconds: for index 1 the stamp is 3 days and 1 hour before nowMs; the index hours
        // keep rows with the same day count apart.
        return slug + "-" +
               std::to_string(nowMs - (2 + index % 6) * kDayMs - index * 3600 * 1000LL);
    case 2:
        // A fixed base in seconds plus index weeks (7 × 86400 s), so these stamps stay the same
        // whatever nowMs is.
        return slug + "-" + std::to_string(1577836800LL + index * 7 * 86400LL);
    case 3:
        // No numeric suffix at all; the key depends only on the slug.
        return pushKey(slug);
    default:
        // A fixed base in milliseconds plus index × 5 days, also independent of nowMs.
        return slug + "-" + std::to_string(1650000000000LL + index * 5 * kDayMs);
    }
}

// Word pools of the generated catalogue: plain ASCII without characters that
// JSON would escape, so titles can be written straight into the text.
constexpr std::array kAdjectives = {"Silent",   "Crimson",  "Hidden",    "Broken",  "Golden",
                                    "Midnight", "Frozen",   "Burning",   "Distant", "Savage",
                                    "Lost",     "Electric", "Hollow",    "Iron",    "Velvet",
                                    "Wild",     "Bitter",   "Shattered", "Scarlet", "Eternal"};
// 20 nouns paired with 20 adjectives; the index suffix added in makeGenerated keeps names unique
// even when a pair repeats.
constexpr std::array kNouns = {"Harbor",  "Empire",   "Garden",  "Signal",   "Kingdom",
                               "River",   "Protocol", "Orchard", "Frontier", "Lantern",
                               "Circuit", "Tide",     "Valley",  "Crown",    "Horizon",
                               "Mirror",  "Station",  "Legacy",  "Storm",    "Canyon"};
// 18 genres; makeGenerated picks two distinct ones and sometimes a third.
constexpr std::array kGenres = {"Action",  "Adventure", "Crime",    "Drama",   "Fantasy",
                                "Sci-Fi",  "Mystery",   "Thriller", "Horror",  "Romance",
                                "Music",   "Comedy",    "Anime",    "K-Drama", "Documentary",
                                "History", "Animation", "Family"};
// "English" fills five of twelve entries, so about 5 in 12 generated titles are English.
constexpr std::array kTypes = {"English", "English", "English", "English",  "English", "Hindi",
                               "Tamil",   "Punjabi", "Korean",  "Japanese", "Spanish", "Adult"};
// kRoles, kGoals and kPlaces fill the description "A <role> <goal> in <place>.".
constexpr std::array kRoles = {"detective", "pilot",   "teacher",    "smuggler", "chef",
                               "runaway",   "soldier", "journalist", "hacker",   "nurse"};
constexpr std::array kGoals = {"uncovers a conspiracy",    "searches for a missing sister",
                               "plans one last job",       "fights to save a dying town",
                               "falls for a stranger",     "outruns a deadly secret",
                               "rebuilds a broken family", "hunts a legendary treasure"};
constexpr std::array kPlaces = {"a flooded city",     "the northern wastes", "a quiet suburb",
                                "a space station",    "old Bombay",          "the Seoul underworld",
                                "a mountain village", "a neon-lit future"};

// A generated title with each field already in the form its JSON member takes; both toJson and
// generatedCatalogueText read it, so a new field has to be written in both.
struct Generated
{
    std::string name, slug, info, type, year, duration, description, key, tmdb, trailer;
    bool tv = false;
    double rating = 0;
    std::int64_t views = 0;
};

// Turns an index into a title deterministically. r and r2 are two successive splitmix values, and
// each field reads its own group of bits through a shift and a modulo, so fields vary
// independently. stampMs only feeds the key, and millisKey chooses whether it is written in
// milliseconds or seconds.
Generated makeGenerated(std::uint64_t index, std::int64_t stampMs, bool millisKey)
{
    Generated g;
    const std::uint64_t r = splitmix(index);
    const std::uint64_t r2 = splitmix(r);
    // Indices 1, 5, 9 and so on are TV shows, one in four.
    g.tv = index % 4 == 1;
    // Gives a name of the form "Iron Tide 1"; the index + 1 suffix makes every name, and so every
    // slug, distinct.
    g.name = std::string(kAdjectives[r % kAdjectives.size()]) + " " +
             kNouns[(r >> 8) % kNouns.size()] + " " + std::to_string(index + 1);
    g.slug = slugify(g.name);
    const std::size_t first = (r >> 16) % kGenres.size();
    // An offset of 1..17 on an 18-entry ring, so second never equals first; first 17 with offset 3
    // gives (17 + 1 + 3) % 18 = 3.
    const std::size_t second = (first + 1 + (r >> 24) % (kGenres.size() - 1)) % kGenres.size();
    g.info = std::string(kGenres[first]) + "/" + kGenres[second];
    // About one title in three gets a third genre.
    if ((r >> 32) % 3 == 0) {
        // An offset of 1..5 past second can wrap onto first, which the check below drops, leaving
        // two genres.
        const std::size_t third = (second + 1 + (r >> 36) % 5) % kGenres.size();
        if (third != first)
            g.info += std::string("/") + kGenres[third];
    }
    g.type = kTypes[(r >> 40) % kTypes.size()];
    // Years 1970 to 2024.
    g.year = std::to_string(1970 + (r2 % 55));
    // 85..164 minutes for films; 125 minutes becomes "2h 5m".
    const int minutes = 85 + static_cast<int>((r2 >> 8) % 80);
    // TV episodes read the same bits but take 22..61 minutes, written as a plain "Nm".
    g.duration = g.tv ? std::to_string(22 + (r2 >> 8) % 40) + "m"
                      : std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
    // 4.0 to 9.4 in steps of 0.1.
    g.rating = static_cast<double>(40 + (r2 >> 16) % 55) / 10.0;
    // 0 to 1,999,999 views.
    g.views = static_cast<std::int64_t>((r2 >> 24) % 2000000);
    g.description = std::string("A ") + kRoles[(r2 >> 32) % kRoles.size()] + " " +
                    kGoals[(r2 >> 40) % kGoals.size()] + " in " +
                    kPlaces[(r2 >> 48) % kPlaces.size()] + ".";
    // For example "iron-tide-1-" followed by stampMs, or by stampMs / 1000 when millisKey is
    // false.
    g.key = g.slug + "-" + std::to_string(millisKey ? stampMs : stampMs / 1000);
    // Above every TMDB id in kSampleTitles, the largest being 872585, so generated and sample ids
    // never clash.
    g.tmdb = std::to_string(1000000 + index);
    // Seeded with the slug, so the same index always gets the same trailer id.
    g.trailer = youtubeId(g.slug);
    return g;
}

void appendEscaped(std::string &out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            // The cast matters because char may be signed; a UTF-8 byte would then be negative and
            // would wrongly pass the < 0x20 test.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += c;
            }
        }
    }
}

// Writes "key":"value" followed by a comma, so each call must be followed by another member. key
// is inserted without escaping and must not need any.
void appendMember(std::string &out, const char *key, std::string_view value)
{
    out += '"';
    out += key;
    out += "\":\"";
    appendEscaped(out, value);
    out += "\",";
}

// Same members as a sample title. Generated TV titles always use the "brisvane-" season form, and
// films get an empty string.
nlohmann::json toJson(const Generated &g)
{
    return {
        {"isTV", g.tv},
        {"moviebanner", "/" + g.slug + "-banner.png"},
        {"moviedesc", g.description},
        {"movieduration", g.duration},
        {"movieimdb", imdbSearch(g.name)},
        {"movieinfo", g.info},
        {"moviekey", g.key},
        {"movielink", "videos/" + g.slug + ".mp4"},
        {"moviename", g.name},
        {"movieposter", "/" + g.slug + "-poster.png"},
        {"movierating", g.rating},
        {"tmdb", g.tmdb},
        {"movietrailer", g.trailer},
        {"movieviews", g.views},
        {"movieyear", g.year},
        {"movietype", g.type},
        {"newseason", g.tv ? "brisvane-" + g.slug : std::string()},
    };
}

// For index 401 the stamp is 2 days plus 401 seconds before nowMs. The day part repeats every 400
// indices and the seconds part every 86400, so equal stamps are rare.
std::int64_t generatedStamp(std::uint64_t index, std::int64_t nowMs)
{
    // Spread over a little more than a year, the newest a day old.
    return nowMs - static_cast<std::int64_t>(1 + index % 400) * kDayMs -
           static_cast<std::int64_t>(index % 86400) * 1000;
}

} // namespace

// 64-bit FNV-1a: start from the offset basis, then for each byte XOR it in and multiply by the FNV
// prime. The value depends only on the bytes, so ids built from it are the same on every run.
std::uint64_t stableHash(std::string_view text)
{
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) {
        // Bytes are read as unsigned, so non-ASCII text hashes the same whether char is signed or
        // not.
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// Keeps ASCII letters and digits, lowercased, and turns each run of other bytes into one dash,
// never leading or trailing. "Mad Max: Fury Road" becomes "mad-max-fury-road" and "Lock & Key"
// becomes "lock-key".
std::string slugify(std::string_view name)
{
    std::string slug;
    bool dash = false;
    for (unsigned char c : name) {
        if (isAsciiAlnum(c)) {
            // A pending dash is written only before the next kept character and only once
            // something precedes it, which drops leading and trailing separators.
            if (dash && !slug.empty())
                slug += '-';
            slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            dash = false;
        } else {
            dash = true;
        }
    }
    // A name with no ASCII letters or digits, the empty name included, becomes "untitled", so
    // several such names share one slug.
    return slug.empty() ? std::string("untitled") : slug;
}

int sampleTitleCount()
{
    return kSampleCount;
}

// Builds {"data":[...]} from kSampleTitles in table order. Keys come from sampleKey by row
// position and from nowMs, so inserting a row changes the key form of every row after it.
nlohmann::json sampleCatalogue(std::int64_t nowMs)
{
    nlohmann::json data = nlohmann::json::array();
    // Counts only TV rows, so the season-key form cycles across shows whatever films lie between
    // them.
    int showOrdinal = 0;
    for (int i = 0; i < kSampleCount; ++i) {
        const SampleTitle &t = kSampleTitles[i];
        const std::string slug = slugify(t.name);
        const std::string key = sampleKey(i, slug, nowMs);
        // The trailer id comes from the slug, so renaming a title also changes its trailer id.
        nlohmann::json title = {
            {"isTV", t.tv},
            {"moviebanner", "/" + slug + "-banner.png"},
            {"moviedesc", t.description},
            {"movieduration", t.duration},
            {"movieimdb", imdbSearch(t.name)},
            {"movieinfo", t.info},
            {"moviekey", key},
            {"movielink", "videos/" + slug + ".mp4"},
            {"moviename", t.name},
            {"movieposter", "/" + slug + "-poster.png"},
            {"movierating", t.rating},
            {"tmdb", t.tmdb},
            {"movietrailer", youtubeId(slug)},
            {"movieviews", t.views},
            {"movieyear", t.year},
            {"movietype", t.type},
            {"newseason", ""},
        };
        if (t.tv) {
            // Season keys as the episode database knows them: the title key
            // itself, a "brisvane-" key, or a plain key of its own.
            switch (showOrdinal++ % 4) {
            case 0:
                // Case 0: the season key equals the title's own moviekey.
                title["newseason"] = key;
                break;
            case 1:
                title["newseason"] = "brisvane-" + slug;
                break;
            case 2:
                // Case 2 uses the bare slug, and the default case uses the slug with "-seasons"
                // appended.
                title["newseason"] = slug;
                break;
            default:
                title["newseason"] = slug + "-seasons";
                break;
            }
        }
        data.push_back(std::move(title));
    }

    // Odd but valid values, as real documents carry them.
    auto byName = [&data](std::string_view name) -> nlohmann::json & {
        for (auto &title : data) {
            if (title["moviename"] == name)
                return title;
        }
        throw std::logic_error("sample title missing");
    };
    // The number 2016 replaces the string "2016", so consumers see both types for "movieyear".
    byName("Your Name")["movieyear"] = 2016; // a year as a number
    byName("Spirited Away")["movieyear"] = 2001;
    byName("The Witcher")["movierating"] = 8;                // a whole number, no fraction
    byName("The Shawshank Redemption")["movierating"] = 9;   // likewise
    byName("Arrival")["movieposter"] = "arrival-poster.png"; // no leading "/"
    byName("Arrival")["moviebanner"] = "arrival-banner.png";
    byName("Hamilton")["moviebanner"] = ""; // no backdrop
    byName("Hamilton")["movieimdb"] = "";
    byName("Knives Out")["movietrailer"] = ""; // no trailer
    // A link with a file extension other than ".mp4".
    byName("Kaithi")["movielink"] = "videos/kaithi.mkv";
    byName("Super Deluxe").erase("newseason"); // a key left out
    byName("Dangal")["tmdb"] = 360814;         // an id as a number
    // Served through a redirect, as some file hosts do.
    byName("Whiplash")["movielink"] = "go/videos/whiplash.mp4";
    // A floating-point view count, where every other title has an integer.
    byName("Hereditary")["movieviews"] = 231877.0;
    // A braced list holding one key/value pair builds an object, giving {"data": [...]}.
    return nlohmann::json{{"data", std::move(data)}};
}

// Builds one generated title as a json value. For the same index and nowMs it holds the same
// values as element index of generatedCatalogueText, so one entry can be produced without writing
// the whole text. Odd indices get millisecond keys.
nlohmann::json generatedTitle(std::uint64_t index, std::int64_t nowMs)
{
    return toJson(makeGenerated(index, generatedStamp(index, nowMs), index % 2 == 1));
}

nlohmann::json freshTitle(std::uint64_t serial, std::int64_t nowMs)
{
    // The index is offset by 500,000,000, so fresh titles reuse no generated index below that.
    // nowMs in milliseconds feeds the key, which is replaced below.
    Generated g = makeGenerated(500000000ULL + serial, nowMs, true);
    // rfind(' ') cuts the index suffix: for serial 3 (index 500000003), a name of the form "Iron
    // Tide 500000004" becomes "New Arrival 3: Iron Tide".
    g.name = "New Arrival " + std::to_string(serial) + ": " + g.name.substr(0, g.name.rfind(' '));
    // The slug is recomputed so the poster, banner, video path and season key follow the new name.
    // The trailer id and description were made from the old one and stay as they are.
    g.slug = slugify(g.name);
    // The key holds the serial and nowMs, so calls with different serials or times get different
    // keys.
    g.key = "fresh-" + std::to_string(serial) + "-" + std::to_string(nowMs);
    return toJson(g);
}

// Writes the same titles as generatedTitle for indices 0 to titles - 1, but appends JSON text
// directly instead of building a json tree. Members appear in the fixed order written below.
std::string generatedCatalogueText(int titles, std::int64_t nowMs)
{
    std::string out;
    // About 720 bytes per title plus the wrapper. A zero or negative count reserves 16 bytes and
    // yields {"data":[]}.
    out.reserve(static_cast<std::size_t>(titles > 0 ? titles : 0) * 720 + 16);
    out += "{\"data\":[";
    // Scratch space for the rating; 32 bytes is far more than a value like "9.4" needs.
    char number[32];
    for (int i = 0; i < titles; ++i) {
        const auto index = static_cast<std::uint64_t>(i);
        const Generated g = makeGenerated(index, generatedStamp(index, nowMs), i % 2 == 1);
        // A comma only between elements, never before the first.
        if (i > 0)
            out += ',';
        out += "{\"isTV\":";
        out += g.tv ? "true," : "false,";
        appendMember(out, "moviebanner", "/" + g.slug + "-banner.png");
        appendMember(out, "moviedesc", g.description);
        appendMember(out, "movieduration", g.duration);
        appendMember(out, "movieimdb", imdbSearch(g.name));
        appendMember(out, "movieinfo", g.info);
        appendMember(out, "moviekey", g.key);
        appendMember(out, "movielink", "videos/" + g.slug + ".mp4");
        appendMember(out, "moviename", g.name);
        appendMember(out, "movieposter", "/" + g.slug + "-poster.png");
        // to_chars ignores the process locale, which may use a decimal comma.
        const auto written =
            std::to_chars(number, number + sizeof number, g.rating, std::chars_format::fixed, 1);
        out += "\"movierating\":";
        out.append(number, written.ptr);
        out += ',';
        appendMember(out, "tmdb", g.tmdb);
        appendMember(out, "movietrailer", g.trailer);
        out += "\"movieviews\":";
        // The view count is an integer and is written without quotes.
        out += std::to_string(g.views);
        out += ',';
        appendMember(out, "movieyear", g.year);
        appendMember(out, "movietype", g.type);
        // "newseason" is the last member and is written by hand, because appendMember would leave
        // a comma before the closing brace.
        out += "\"newseason\":\"";
        // Films keep an empty string, matching toJson.
        if (g.tv)
            out += "brisvane-" + g.slug;
        out += "\"}";
    }
    out += "]}";
    return out;
}

} // namespace kivelo::devserver

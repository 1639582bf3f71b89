#include "core/chat/hinglish.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/json.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace hinglish_detail {

using Tokens = std::vector<std::string>;

// One row: the Hindi words (Latin or Devanagari, any of them) and the English they read as; an
// empty English drops the word.
struct Row {
    std::string_view english;
    std::array<std::string_view, 12> hindi;
};

// Words that are read the same wherever they stand.
constexpr Row words[] = {
    // Verbs: "karo" is the do-verb of "split karo", "vertical karo", so it reads as "make".
    {"make", {"karao", "karvao", "karwao", "\u0915\u0930\u093E\u0913", "\u0915\u0930\u0935\u093E\u0913"}},
    {"bounce", {"uchhalkar", "\u0909\u091B\u0932\u0915\u0930"}},
    {"make bounce", {"uchhalo", "\u0909\u091B\u093E\u0932\u094B"}},
    {"make", {"karo", "kar", "kardo", "krdo", "kro", "kr", "karna", "karen", "karein", "kijiye", "kijie", "kariye"}},
    {"make",
     {"\u0915\u0930\u094B", "\u0915\u0930", "\u0915\u0930\u0947\u0902", "\u0915\u0940\u091C\u093F\u090F",
      "\u0915\u0930\u0928\u093E", "banao", "bana", "banado", "\u092C\u0928\u093E\u0913", "\u092C\u0928\u093E"}},
    // The do-verb with its helper written as one word, and its polite forms spelled with "ये".
    {"make",
     {"\u0915\u0930\u0926\u094B", "\u0915\u0930\u0926\u0947\u0902", "\u0915\u0930\u093F\u090F",
      "\u0915\u0930\u093F\u092F\u0947", "\u0915\u0940\u091C\u093F\u092F\u0947"}},
    {"remove",
     {"hatao", "hata", "hatado", "hatana", "nikalo", "nikal", "nikaalo", "mitao", "\u0939\u091F\u093E\u0913",
      "\u0939\u091F\u093E", "\u0928\u093F\u0915\u093E\u0932\u094B", "\u092E\u093F\u091F\u093E\u0913"}},
    {"cut",
     {"kaato", "kaat", "kato", "kaatna", "kaat do", "\u0915\u093E\u091F\u094B", "\u0915\u093E\u091F", "\u0915\u091F"}},
    {"add",
     {"lagao", "laga", "lagado", "daalo", "dalo", "daal", "jodo", "\u0932\u0917\u093E\u0913",
      "\u0921\u093E\u0932\u094B", "\u091C\u094B\u0921\u093C\u094B"}},
    {"mute", {"band", "bandh", "chup", "\u092C\u0902\u0926", "\u092E\u094D\u092F\u0942\u091F"}},
    // "ulta karo" turns the picture over (a mirror); "ulta chalao" plays it backwards (a phrase below).
    {"mirror", {"ulta", "ulti", "palat", "palto", "\u0909\u0932\u094D\u091F\u093E", "\u092A\u0932\u091F"}},
    {"reverse", {"\u0930\u093F\u0935\u0930\u094D\u0938"}},
    // "लूप" has too few sounds to be told from other names by them.
    {"loop", {"\u0932\u0942\u092A"}},
    // A quarter ("चौथाई स्पीड"), as "half" is.
    {"quarter", {"chauthai", "chothai", "\u091A\u094C\u0925\u093E\u0908"}},
    {"half",
     {"aadha", "aadhe", "aadhi", "adha", "adhe", "\u0906\u0927\u093E", "\u0906\u0927\u0947", "\u0906\u0927\u0940"}},
    // Raised and lowered say of what by their noun ("raftaar badhao" is faster, "awaaz badhao" louder).
    {"increase",
     {"badhao", "badha", "barhao", "badhaiye", "\u092C\u0922\u093C\u093E\u0913", "\u092C\u0922\u093E\u0913",
      "\u092C\u0922\u093C\u093E"}},
    // Everyday words of editing that are no English word written in Devanagari.
    {"hindi", {"\u0939\u093F\u0902\u0926\u0940", "\u0939\u093F\u0928\u094D\u0926\u0940"}},
    {"hold",
     {"roko", "rok", "\u0930\u094B\u0915\u094B", "\u0930\u094B\u0915", "thehrao", "\u0920\u0939\u0930\u093E\u0913"}},
    {"copy", {"nakal", "nakl", "\u0928\u0915\u0932"}},
    {"undo", {"\u092A\u0942\u0930\u094D\u0935\u0935\u0924"}},
    {"warm", {"garam", "garm", "\u0917\u0930\u094D\u092E", "\u0917\u0930\u092E"}},
    {"cool", {"thanda", "thandi", "\u0920\u0902\u0921\u093E", "\u0920\u0902\u0921\u0940"}},
    {"rotate", {"ghumao", "ghuma", "ghumana", "\u0918\u0941\u092E\u093E\u0913", "\u0918\u0941\u092E\u093E"}},
    {"degrees", {"degree", "digri", "\u0921\u093F\u0917\u094D\u0930\u0940"}},
    // Broken at a place is cut there.
    {"cut",
     {"todo", "tod", "todna", "\u0924\u094B\u0921\u093C\u094B", "\u0924\u094B\u0921\u093C", "\u0924\u094B\u0921\u094B",
      "\u0924\u094B\u0921"}},
    {"opacity", {"paardarshita", "pardarshita", "\u092A\u093E\u0930\u0926\u0930\u094D\u0936\u093F\u0924\u093E"}},
    {"box", {"\u092C\u0949\u0915\u094D\u0938"}},
    {"even", {"barabar", "\u092C\u0930\u093E\u092C\u0930"}},
    {"mirror", {"sheesha", "sheeshe", "shisha", "\u0936\u0940\u0936\u093E", "\u0936\u0940\u0936\u0947"}},
    {"like", {"tarah", "\u0924\u0930\u0939"}},
    {"stable", {"sthir", "\u0938\u094D\u0925\u093F\u0930"}},
    {"shaking", {"hil", "\u0939\u093F\u0932"}},
    {"brightness", {"roshni", "\u0930\u094B\u0936\u0928\u0940"}},
    // The progressive's helper and "now" of the clip at the playhead add nothing to the step.
    {"",
     {"raha", "rahi", "rahe", "\u0930\u0939\u093E", "\u0930\u0939\u0940", "\u0930\u0939\u0947", "abhi",
      "\u0905\u092D\u0940"}},
    {"double", {"dugna", "doguna", "dugana", "\u0926\u094B\u0917\u0941\u0928\u093E", "\u0926\u0941\u0917\u0928\u093E"}},
    {"decrease", {"ghatao", "ghata", "ghatado", "\u0918\u091F\u093E\u0913", "\u0918\u091F\u093E"}},
    {"more",
     {"zyada", "jyada", "ziyada", "\u091C\u093C\u094D\u092F\u093E\u0926\u093E",
      "\u091C\u094D\u092F\u093E\u0926\u093E"}},
    {"speed",
     {"raftaar", "raftar", "gati", "\u0930\u092B\u093C\u094D\u0924\u093E\u0930", "\u0930\u092B\u094D\u0924\u093E\u0930",
      "\u0917\u0924\u093F"}},
    {"faster", {"tez", "tej", "\u0924\u0947\u091C\u093C", "\u0924\u0947\u091C"}},
    {"slower", {"dheere", "dheema", "dheemi", "\u0927\u0940\u0930\u0947", "\u0927\u0940\u092E\u093E"}},
    {"bigger",
     {"bada", "badi", "bade", "bara", "bari", "\u092C\u0921\u093C\u093E", "\u092C\u0921\u093C\u0940",
      "\u092C\u0921\u093C\u0947"}},
    {"smaller",
     {"chhota", "chota", "chhoti", "choti", "chhote", "\u091B\u094B\u091F\u093E", "\u091B\u094B\u091F\u0940"}},
    {"volume", {"awaaz", "aawaz", "awaz", "aawaaz", "\u0906\u0935\u093E\u091C\u093C", "\u0906\u0935\u093E\u091C"}},
    // "kam" is less of what it is said of, never a place lower ("title ki opacity kam karo").
    {"reduce", {"kam", "\u0915\u092E"}},
    // The English words people write in Devanagari.
    {"delete", {"\u0921\u093F\u0932\u0940\u091F"}},
    {"split", {"\u0938\u094D\u092A\u094D\u0932\u093F\u091F"}},
    {"fade", {"\u092B\u0947\u0921", "\u092B\u0948\u0921"}},
    {"in", {"\u0907\u0928"}},
    {"out", {"\u0906\u0909\u091F"}},
    {"zoom", {"\u091C\u093C\u0942\u092E", "\u091C\u0942\u092E", "\u095B\u0942\u092E"}},
    {"clip", {"\u0915\u094D\u0932\u093F\u092A"}},
    {"copy", {"\u0915\u0949\u092A\u0940"}},
    {"number", {"\u0928\u0902\u092C\u0930"}},
    {"middle", {"beech", "\u092C\u0940\u091A"}},
    {"top", {"upar", "oopar", "\u090A\u092A\u0930"}},
    {"show", {"dikhao", "dikha", "dikhaao", "\u0926\u093F\u0916\u093E\u0913", "\u0926\u093F\u0916\u093E"}},
    {"put", {"rakho", "rakh", "\u0930\u0916\u094B", "\u0930\u0916"}},
    {"write", {"likho", "likh", "likhiye", "likhdo", "likhna", "likhen"}},
    {"change", {"badlo", "badal", "\u092C\u0926\u0932\u094B", "\u092C\u0926\u0932"}},
    {"longer",
     {"lamba", "lambi", "lambe", "\u0932\u0902\u092C\u093E", "\u0932\u0902\u092C\u0940", "\u0932\u0902\u092C\u0947"}},
    {"bottom", {"neeche", "niche", "\u0928\u0940\u091A\u0947"}},
    {"every", {"har", "\u0939\u0930", "pratyek", "\u092A\u094D\u0930\u0924\u094D\u092F\u0947\u0915"}},
    {"video", {"\u0935\u0940\u0921\u093F\u092F\u094B"}},
    {"speed", {"\u0938\u094D\u092A\u0940\u0921"}},
    {"title", {"\u091F\u093E\u0907\u091F\u0932", "\u0936\u0940\u0930\u094D\u0937\u0915"}},
    {"music",
     {"gaana", "gana", "gaane", "gane", "\u0917\u093E\u0928\u093E", "\u0917\u093E\u0928\u0947",
      "\u0938\u0902\u0917\u0940\u0924", "\u092E\u094D\u092F\u0942\u091C\u093F\u0915",
      "\u092E\u094D\u092F\u0942\u095B\u093F\u0915"}},
    {"captions", {"\u0915\u0948\u092A\u094D\u0936\u0928", "\u0938\u092C\u091F\u093E\u0907\u091F\u0932"}},
    {"voiceover", {"\u0935\u0949\u0907\u0938\u0913\u0935\u0930"}},
    {"black", {"\u092C\u094D\u0932\u0948\u0915"}},
    {"white", {"\u0935\u094D\u0939\u093E\u0907\u091F"}},
    {"colour", {"rang", "\u0930\u0902\u0917"}},
    {"and", {"aur", "\u0914\u0930", "\u090F\u0902\u0921"}},
    {"then", {"fir", "phir", "fr", "phr", "\u092B\u093F\u0930"}},
    // Ordinals, in their -a, -i and -e endings.
    {"first",
     {"pehla", "pehli", "pehle", "pahla", "pahli", "pahle", "\u092A\u0939\u0932\u093E", "\u092A\u0939\u0932\u0940",
      "\u092A\u0939\u0932\u0947"}},
    {"second",
     {"dusra", "dusri", "dusre", "doosra", "doosri", "doosre", "\u0926\u0942\u0938\u0930\u093E",
      "\u0926\u0942\u0938\u0930\u0940", "\u0926\u0942\u0938\u0930\u0947"}},
    {"third",
     {"teesra", "teesri", "teesre", "tisra", "tisri", "tisre", "\u0924\u0940\u0938\u0930\u093E",
      "\u0924\u0940\u0938\u0930\u0940", "\u0924\u0940\u0938\u0930\u0947"}},
    {"fourth",
     {"chautha", "chauthi", "chauthe", "\u091A\u094C\u0925\u093E", "\u091A\u094C\u0925\u0940",
      "\u091A\u094C\u0925\u0947"}},
    // Sixth is said with a stem of its own ("छठी", "छठवीं"), not the number's with an ordinal's ending.
    {"sixth",
     {"chhatha", "chhathi", "chhathe", "\u091B\u0920\u093E", "\u091B\u0920\u0940", "\u091B\u0920\u0947",
      "\u091B\u0920\u0935\u093E\u0901", "\u091B\u0920\u0935\u093E\u0902", "\u091B\u0920\u0935\u0940\u0902",
      "\u091B\u0920\u0935\u0947\u0902"}},
    {"last",
     {"aakhri", "akhri", "aakhiri", "akhiri", "antim", "\u0906\u0916\u093F\u0930\u0940",
      "\u0906\u0916\u093C\u093F\u0930\u0940", "\u0905\u0902\u0924\u093F\u092E"}},
    {"next",
     {"agla", "agli", "agle", "\u0905\u0917\u0932\u093E", "\u0905\u0917\u0932\u0940", "\u0905\u0917\u0932\u0947"}},
    {"previous",
     {"pichla", "pichli", "pichle", "\u092A\u093F\u091B\u0932\u093E", "\u092A\u093F\u091B\u0932\u0940",
      "\u092A\u093F\u091B\u0932\u0947"}},
    {"start", {"shuru", "shuruat", "\u0936\u0941\u0930\u0942", "\u0936\u0941\u0930\u0941\u0906\u0924"}},
    {"end", {"ant", "aakhir", "\u0905\u0902\u0924", "\u0906\u0916\u093F\u0930"}},
    // The English participles Hinglish uses as the nouns ("starting ke 3 second", "ending me fade out").
    {"start", {"starting"}},
    {"end", {"ending"}},
    // Pronouns and the words that point at the picked clip.
    {"it", {"ye", "yeh", "is", "isko", "ise", "isey", "isse", "woh", "usko", "wo", "voh"}},
    {"it",
     {"\u0907\u0938\u0947", "\u0907\u0938\u0915\u094B", "\u092F\u0939", "\u092F\u0947", "\u0907\u0938",
      "\u0909\u0938\u0947"}},
    // "इससे", "उससे": the pronoun with the source's "से" written on it, as "इस वीडियो से" is read.
    {"it from", {"\u0907\u0938\u0938\u0947", "\u0909\u0938\u0938\u0947"}},
    {"its", {"iska", "iski", "iske", "\u0907\u0938\u0915\u093E", "\u0907\u0938\u0915\u0940", "uska", "uski", "uske"}},
    {"in it", {"\u0907\u0938\u092E\u0947\u0902", "\u0909\u0938\u092E\u0947\u0902"}},
    {"all",
     {"sab", "sabhi", "saare", "saari", "sare", "\u0938\u092C", "\u0938\u092D\u0940", "\u0938\u093E\u0930\u0947"}},
    // Words a Latin request keeps as they are, which in Devanagari must be read.
    {"here", {"\u092F\u0939\u093E\u0901", "\u092F\u0939\u093E\u0902", "\u092F\u0939\u0940\u0902"}},
    {"part", {"\u0939\u093F\u0938\u094D\u0938\u093E", "\u0939\u093F\u0938\u094D\u0938\u0947"}},
    {"only", {"\u0938\u093F\u0930\u094D\u092B\u093C", "\u0938\u093F\u0930\u094D\u092B"}},
    {"new", {"\u0928\u092F\u093E", "\u0928\u0908", "\u0928\u092F\u0947"}},
    {"", {"\u0939\u0948", "\u0939\u094B", "\u091C\u093E\u090F"}},
    // Everyday verbs and nouns of editing, in both scripts.
    {"remove", {"\u092E\u093F\u091F\u093E", "mita"}},
    {"play",
     {"chalao", "chala", "chalado", "\u091A\u0932\u093E\u0913", "\u091A\u0932\u093E", "bajao", "bajaao", "baja"}},
    {"mute", {"\u091A\u0941\u092A"}},
    {"select", {"chuno", "chun", "chunlo", "\u091A\u0941\u0928\u094B", "\u091A\u0941\u0928"}},
    {"find",
     {"dhundho", "dhoondho", "dhundo", "dhoondh", "dhundh", "\u0922\u0942\u0902\u0922\u094B",
      "\u0922\u0942\u0901\u0922\u094B", "\u0922\u0942\u0902\u0922", "\u0922\u0941\u0902\u0922\u094B"}},
    {"open", {"kholo", "khol", "\u0916\u094B\u0932\u094B", "\u0916\u094B\u0932"}},
    {"hide",
     {"chhupao", "chhupa", "chupao", "chupa", "chhipao", "chhipa", "\u091B\u093F\u092A\u093E\u0913",
      "\u091B\u093F\u092A\u093E", "\u091B\u0941\u092A\u093E\u0913", "\u091B\u0941\u092A\u093E"}},
    {"fix", {"theek", "thik", "\u0920\u0940\u0915"}},
    {"fix", {"sudharo", "sudhaar", "\u0938\u0941\u0927\u093E\u0930\u094B", "\u0938\u0941\u0927\u093E\u0930"}},
    // A picture stood up is vertical, one laid down landscape ("वीडियो खड़ा कर दो").
    {"vertical", {"khada", "khadi", "\u0916\u0921\u093C\u093E", "\u0916\u0921\u093C\u0940"}},
    {"landscape", {"aada", "aadi", "\u0906\u0921\u093C\u093E", "\u0906\u0921\u093C\u0940"}},
    {"marker", {"nishaan", "nishan", "\u0928\u093F\u0936\u093E\u0928"}},
    {"save", {"sahejo", "\u0938\u0939\u0947\u091C\u094B"}},
    {"clean", {"saaf", "\u0938\u093E\u092B\u093C", "\u0938\u093E\u092B"}},
    {"noise", {"shor", "\u0936\u094B\u0930"}},
    {"again", {"dobara", "dubara", "\u0926\u094B\u092C\u093E\u0930\u093E"}},
    {"for", {"liye", "liey", "\u0932\u093F\u090F"}},
    {"with", {"saath", "\u0938\u093E\u0925"}},
    {"behind", {"peeche", "piche", "pichhe", "\u092A\u0940\u091B\u0947"}},
    {"whole",
     {"poori", "poora", "puri", "pura", "\u092A\u0942\u0930\u0940", "\u092A\u0942\u0930\u093E",
      "\u092A\u0942\u0930\u0947"}},
    {"picture", {"tasveer", "\u0924\u0938\u094D\u0935\u0940\u0930"}},
    {"fill", {"bhar", "bhardo", "\u092D\u0930"}},
    {"face", {"chehra", "chehre", "\u091A\u0947\u0939\u0930\u093E", "\u091A\u0947\u0939\u0930\u0947"}},
    {"blur", {"dhundhla", "\u0927\u0941\u0902\u0927\u0932\u093E"}},
    {"empty", {"khaali", "khali", "\u0916\u093E\u0932\u0940"}},
    {"back", {"wapas", "vapas", "\u0935\u093E\u092A\u0938"}},
    {"change", {"\u092C\u0926\u0932\u093E\u0935", "badlav"}},
    {"step", {"kadam", "\u0915\u0926\u092E"}},
    {"go", {"jao", "jaao", "\u091C\u093E\u0913"}},
    {"my", {"meri", "mera", "\u092E\u0947\u0930\u0940", "\u092E\u0947\u0930\u093E", "\u092E\u0947\u0930\u0947"}},
    {"word", {"shabd", "\u0936\u092C\u094D\u0926"}},
    {"write",
     {"\u0932\u093F\u0916\u094B", "\u0932\u093F\u0916", "\u0932\u093F\u0916\u093F\u090F",
      "\u0932\u093F\u0916\u0947\u0902"}},
    {"letters", {"akshar", "\u0905\u0915\u094D\u0937\u0930"}},
    {"total", {"\u0915\u0941\u0932"}},
    {"translate",
     {"anuvad", "anuvaad", "\u0905\u0928\u0941\u0935\u093E\u0926",
      "\u091F\u094D\u0930\u093E\u0902\u0938\u0932\u0947\u091F"}},
    {"dub", {"\u0921\u092C"}},
    // The size and the device a video is saved for, written in Devanagari ("एचडी में एक्सपोर्ट करो").
    {"hd", {"\u090F\u091A\u0921\u0940"}},
    {"full", {"\u092B\u0941\u0932", "\u092B\u093C\u0941\u0932"}},
    {"quality", {"\u0915\u094D\u0935\u093E\u0932\u093F\u091F\u0940"}},
    {"phone", {"\u092B\u093C\u094B\u0928", "\u092B\u094B\u0928"}},
    // More of what no step does: people and things taken out of the picture, emoji and GIFs.
    {"people", {"\u0932\u094B\u0917\u094B\u0902", "\u0932\u094B\u0917"}},
    {"car", {"\u0915\u093E\u0930", "\u0917\u093E\u0921\u093C\u0940"}},
    {"emoji", {"\u0907\u092E\u094B\u091C\u0940"}},
    {"gif", {"\u091C\u0940\u0906\u0908\u090F\u092B", "\u091C\u093F\u092B"}},
    {"say", {"bol", "bolo", "\u092C\u094B\u0932", "\u092C\u094B\u0932\u094B"}},
    {"ai", {"\u090F\u0906\u0908", "\u090F\u0906\u0907"}},
    // Said, told and read aloud are said too ("voiceover mein kaho: …", "padh ke sunao: …").
    {"say",
     {"kaho", "kahiye", "keh", "padho", "padhiye", "padh", "\u092A\u0922\u093C\u094B", "\u092A\u0922\u093C\u093F\u090F",
      "\u092A\u0922\u093C"}},
    {"apply", {"\u0932\u093E\u0917\u0942"}},
    {"new", {"naya", "nayi", "naye"}},
    {"highlights",
     {"\u0939\u093E\u0907\u0932\u093E\u0907\u091F\u094D\u0938", "\u0939\u093E\u0907\u0932\u093E\u0907\u091F"}},
    {"how", {"kaise", "kese", "\u0915\u0948\u0938\u0947"}},
    {"where", {"kahan", "kaha", "kahaan", "\u0915\u0939\u093E\u0901", "\u0915\u0939\u093E\u0902"}},
    {"like",
     {"jaisa", "jaisi", "jaise", "\u091C\u0948\u0938\u093E", "\u091C\u0948\u0938\u0940", "\u091C\u0948\u0938\u0947"}},
    {"green", {"\u0917\u094D\u0930\u0940\u0928"}},
    {"mask", {"\u092E\u093E\u0938\u094D\u0915"}},
    {"shaking", {"hilna", "hilta", "\u0939\u093F\u0932\u0928\u093E", "\u0939\u093F\u0932\u0924\u093E"}},
    {"comes in", {"aaye", "aae", "\u0906\u090F", "\u0906\u092F\u0947"}},
    // Hindi's other word for it ("30 फ़ीसदी").
    {"nice", {"sundar", "\u0938\u0941\u0902\u0926\u0930"}},
    // Letters made thick or slanted are the text's bold and italic styles ("title ko mota kr do").
    {"bold", {"mota", "moti", "mote"}},
    {"italic", {"tircha", "tirchha", "tirchi", "tirchhi", "tirche", "tirchhe"}},
    {"percent",
     {"pratishat", "\u092A\u094D\u0930\u0924\u093F\u0936\u0924", "fisadi", "\u092B\u093C\u0940\u0938\u0926\u0940"}},
    {"", {"\u0939\u094B\u0902"}},
    {"saturation", {"\u0938\u0948\u091A\u0941\u0930\u0947\u0936\u0928"}},
    {"typewriter", {"\u091F\u093E\u0907\u092A\u0930\u093E\u0907\u091F\u0930"}},
    {"person", {"aadmi", "\u0906\u0926\u092E\u0940"}},
    {"speaking", {"bolne", "\u092C\u094B\u0932\u0928\u0947"}},
    {"film", {"filmi", "\u092B\u093C\u093F\u0932\u094D\u092E\u0940", "\u092B\u093F\u0932\u094D\u092E\u0940"}},
    {"bars",
     {"pattiyan", "pattiyon", "\u092A\u091F\u094D\u091F\u093F\u092F\u094B\u0902",
      "\u092A\u091F\u094D\u091F\u093F\u092F\u093E\u0902"}},
    {"change", {"badalkar", "badal ke", "\u092C\u0926\u0932\u0915\u0930"}},
    // "um" alone is dropped as filler everywhere; the sound said as a thing is its plural.
    {"ums", {"\u0909\u092E", "\u0909\u092E\u094D\u092E", "umm", "ummm"}},
    {"ah", {"\u0906\u0939"}},
    {"said", {"bola", "\u092C\u094B\u0932\u093E"}},
    {"that", {"\u091C\u094B", "\u0935\u094B"}},
    {"silence",
     {"khamoshi", "chuppi", "\u0916\u093E\u092E\u094B\u0936\u0940", "\u0916\u093C\u093E\u092E\u094B\u0936\u0940",
      "\u091A\u0941\u092A\u094D\u092A\u0940"}},
    {"english",
     {"angrezi", "angreji", "\u0905\u0902\u0917\u094D\u0930\u0947\u091C\u0940",
      "\u0905\u0902\u0917\u094D\u0930\u0947\u091C\u093C\u0940"}},
    {"language", {"\u092D\u093E\u0937\u093E"}},
    {"youtube", {"\u092F\u0942\u091F\u094D\u092F\u0942\u092C"}},
    {"curtain", {"parda", "parde", "\u092A\u0930\u094D\u0926\u093E", "\u092A\u0930\u094D\u0926\u0947"}},
    {"left",
     {"baayi", "baayin", "baen", "baayen", "baayein", "bayein", "bayen", "baaye", "\u092C\u093E\u0908\u0902",
      "\u092C\u093E\u092F\u0940\u0902", "\u092C\u093E\u090F\u0902", "\u092C\u093E\u090F\u0901"}},
    {"right",
     {"daayi", "daayin", "daen", "daayen", "daayein", "dayein", "dayen", "daaye", "\u0926\u093E\u0908\u0902",
      "\u0926\u093E\u092F\u0940\u0902", "\u0926\u093E\u090F\u0902", "\u0926\u093E\u090F\u0901"}},
    // The other spellings of the sides, and "दाहिना", the right hand's own word.
    {"right",
     {"\u0926\u093E\u092F\u0947\u0902", "\u0926\u093E\u0939\u093F\u0928\u0940", "\u0926\u093E\u0939\u093F\u0928\u0947",
      "\u0926\u093E\u0939\u093F\u0928\u093E"}},
    {"left", {"\u092C\u093E\u092F\u0947\u0902"}},
    {"side", {"taraf", "\u0924\u0930\u092B\u093C", "\u0924\u0930\u092B", "\u0913\u0930"}},
    {"rest", {"baaki", "baki", "\u092C\u093E\u0915\u0940"}},
    {"part", {"hissa", "hisse", "hisso", "hisson"}},
    {"only", {"sirf", "bas", "\u092C\u0938"}},
    // "ek" before a unit or next to a clip noun is one (read above); elsewhere it is the article.
    {"a", {"ek", "\u090F\u0915"}},
    // English words people write in Devanagari that are too short to be matched by their sounds.
    {"look", {"\u0932\u0941\u0915"}},
    {"mirror", {"\u092E\u093F\u0930\u0930"}},
    {"add", {"\u0910\u0921"}},
    {"square",
     {"\u0938\u094D\u0915\u094D\u0935\u0947\u092F\u0930", "\u0938\u094D\u0915\u094D\u0935\u093E\u092F\u0930"}},
    {"red", {"\u0930\u0947\u0921"}},
    {"blue", {"\u092C\u094D\u0932\u0942"}},
    {"yellow", {"\u092F\u0947\u0932\u094B"}},
    {"white", {"\u0935\u094D\u0939\u093E\u0907\u091F"}},
    {"copy", {"\u0915\u0949\u092A\u0940", "\u0915\u094B\u092A\u0940"}},
    {"share", {"\u0936\u0947\u092F\u0930"}},
    {"logo", {"\u0932\u094B\u0917\u094B"}},
    {"arrow", {"\u090F\u0930\u094B", "\u0910\u0930\u094B", "teer", "\u0924\u0940\u0930"}},
    {"echo", {"\u0907\u0915\u094B", "\u0908\u0915\u094B"}},
    {"noise", {"\u0928\u0949\u0907\u091C\u093C", "\u0928\u0949\u0907\u091C", "\u0928\u0949\u092F\u091C\u093C"}},
    {"shaky", {"\u0936\u0947\u0915\u0940"}},
    {"slow", {"\u0938\u094D\u0932\u094B"}},
    {"lock", {"\u0932\u0949\u0915"}},
    {"size", {"\u0938\u093E\u0907\u091C\u093C", "\u0938\u093E\u0907\u091C"}},
    {"set", {"\u0938\u0947\u091F"}},
    {"fit", {"\u092B\u093F\u091F"}},
    {"audio", {"\u0911\u0921\u093F\u092F\u094B"}},
    {"undo", {"\u0905\u0928\u0921\u0942"}},
    {"redo", {"\u0930\u0940\u0921\u0942"}},
    {"save", {"\u0938\u0947\u0935"}},
    {"edit", {"\u090F\u0921\u093F\u091F"}},
    {"cool", {"\u0915\u0942\u0932"}},
    {"beat", {"\u092C\u0940\u091F"}},
    {"time", {"\u091F\u093E\u0907\u092E"}},
    {"face", {"\u092B\u0947\u0938"}},
    {"beep", {"\u092C\u0940\u092A"}},
    {"shadow", {"\u0936\u0948\u0921\u094B"}},
    {"pop", {"\u092A\u0949\u092A"}},
    {"wipe", {"\u0935\u093E\u0907\u092A"}},
    {"kit", {"\u0915\u093F\u091F"}},
    {"frame", {"\u092B\u094D\u0930\u0947\u092E"}},
    {"auto", {"\u0911\u091F\u094B"}},
    {"colour", {"\u0915\u0932\u0930"}},
    {"square", {"chaukor", "chokor", "\u091A\u094C\u0915\u094B\u0930"}},
    {"circle", {"gola", "\u0917\u094B\u0932\u093E"}},
    {"here", {"yahan", "yaha", "yahin", "idhar"}},
    // Refusals.
    // "ni" and "mt" are "nahi" and "mat" as text messages spell them.
    {"dont", {"mat", "nahi", "nahin", "nhi", "nai", "ni", "\u092E\u0924", "\u0928\u0939\u0940\u0902"}},
    // Object and possessive markers, courtesy and filler words: nothing in English.
    {"", {"ko", "ka", "ki", "ke", "\u0915\u094B", "\u0915\u093E", "\u0915\u0940", "\u0915\u0947", "zara", "jara"}},
    // How much: "thoda tez", "थोड़ा धीमा".
    {"a bit", {"thoda", "thodi", "thode", "\u0925\u094B\u0921\u093C\u093E", "\u0925\u094B\u0921\u093C\u0940"}},
    {"", {"na", "ji", "bhai", "yaar", "bhi", "wala", "wali", "wale", "vala", "vali", "vale", "\u092D\u0940"}},
    {"",
     {"\u0935\u093E\u0932\u093E", "\u0935\u093E\u0932\u0940", "\u0935\u093E\u0932\u0947", "\u091C\u093C\u0930\u093E",
      "dena", "\u0926\u0947\u0928\u093E"}},
    // Courtesy, the person asked and the one asking say nothing of the step ("कृपया", "मुझे", "aap"), nor
    // does "can" of a request put as a question ("kya aap ... kar sakte ho"), which the frame drops.
    {"please",
     {"\u0915\u0943\u092A\u092F\u093E", "\u092A\u094D\u0932\u0940\u091C\u093C", "\u092A\u094D\u0932\u0940\u091C",
      "kripya", "kripaya"}},
    {"",
     {"mujhe", "mujhko", "hume", "humein", "hamein", "aap", "tum", "\u092E\u0941\u091D\u0947",
      "\u092E\u0941\u091D\u0915\u094B", "\u0939\u092E\u0947\u0902", "\u0906\u092A", "\u0924\u0941\u092E"}},
    {"", {"\u0928\u093E", "\u092D\u093E\u0908", "\u092F\u093E\u0930"}},
    // "Quite" and "fully" say nothing more of a step that is whole already ("आवाज़ बिल्कुल बंद करो").
    {"", {"bilkul", "\u092C\u093F\u0932\u094D\u0915\u0941\u0932", "\u092C\u093F\u0932\u0915\u0941\u0932"}},
    {"can",
     {"sakte", "sakti", "sakta", "skte", "sakoge", "sakogi", "\u0938\u0915\u0924\u0947", "\u0938\u0915\u0924\u0940",
      "\u0938\u0915\u0924\u093E", "\u0938\u0915\u094B\u0917\u0947"}},
    // Everyday words of Devanagari requests: a side ("बाईं ओर"), a part, "some", "only", the size, and
    // English words written in it too short to be known by their sounds.
    {"side", {"\u0913\u0930"}},
    // Ended ("khatam karo") is the end: of the video at a length, of a clip at the playhead.
    {"end", {"khatam", "khatm", "khtm", "\u0916\u0924\u094D\u092E", "\u0959\u0924\u094D\u092E"}},
    {"part", {"bhaag", "bhag", "\u092D\u093E\u0917"}},
    {"some", {"koi", "\u0915\u094B\u0908"}},
    {"only", {"keval", "kewal", "\u0915\u0947\u0935\u0932"}},
    {"size", {"aakar", "akaar", "\u0906\u0915\u093E\u0930"}},
    {"shape", {"\u0936\u0947\u092A"}},
    {"half", {"\u0939\u093E\u092B", "\u0939\u093E\u092B\u093C"}},
    // What is wanted: "captions chahiye" asks for them.
    {"want", {"chahiye", "chaiye", "\u091A\u093E\u0939\u093F\u090F"}},
    // A need is a want ("की ज़रूरत है"); by its sounds alone the word would read as "short".
    {"want", {"zarurat", "zaroorat", "\u091C\u093C\u0930\u0942\u0930\u0924", "\u091C\u0930\u0942\u0930\u0924"}},
    // Everyday words of the steps' things and verbs: the sound ("ध्वनि"), the music ("sangeet", "सॉन्ग"), a
    // moment ("pal"), made ("जनरेट"), the last in the spelling that drops its vowel ("आखरी"), and "to be" of
    // a thing wanted so ("fast honi chahiye").
    {"sound", {"dhvani", "dhwani", "\u0927\u094D\u0935\u0928\u093F"}},
    {"music", {"sangeet", "sangit", "\u0938\u0949\u0928\u094D\u0917"}},
    {"moments", {"pal", "lamhe", "\u092A\u0932", "\u0932\u092E\u094D\u0939\u0947"}},
    {"make", {"\u091C\u0928\u0930\u0947\u091F", "\u091C\u0947\u0928\u0930\u0947\u091F"}},
    {"last", {"aakhari", "akhari", "\u0906\u0916\u0930\u0940"}},
    // A clip divided is split; a circle and white in the English people write in Devanagari; a picture made
    // wide is landscape; the good parts are the best.
    {"split",
     {"baant", "baanto", "\u092C\u093E\u0901\u091F", "\u092C\u093E\u0902\u091F", "\u092C\u093E\u0901\u091F\u094B",
      "\u092C\u093E\u0902\u091F\u094B"}},
    {"circle", {"\u0938\u0930\u094D\u0915\u0932"}},
    {"white", {"\u0935\u093E\u0907\u091F"}},
    {"landscape", {"chauda", "chaudi", "\u091A\u094C\u0921\u093C\u093E", "\u091A\u094C\u0921\u093C\u0940"}},
    {"best", {"acche", "achhe", "\u0905\u091A\u094D\u091B\u0947"}},
    // A side in English written in Devanagari, a picture made shining is brighter, a star, a chapter, the
    // face said as the mouth, and "umm" spelled with अ.
    {"side", {"\u0938\u093E\u0907\u0921"}},
    {"brighter", {"chamakdar", "chamakdaar", "\u091A\u092E\u0915\u0926\u093E\u0930"}},
    {"star", {"tara", "taara", "\u0924\u093E\u0930\u093E"}},
    {"chapters", {"adhyay", "adhyaay", "\u0905\u0927\u094D\u092F\u093E\u092F"}},
    {"face", {"munh", "muh", "\u092E\u0941\u0901\u0939", "\u092E\u0941\u0902\u0939"}},
    {"ums", {"\u0905\u092E\u094D\u092E", "\u0905\u092E"}},
    {"", {"honi", "hona", "hone", "\u0939\u094B\u0928\u0940", "\u0939\u094B\u0928\u093E", "\u0939\u094B\u0928\u0947"}},
    // Quickly is faster ("jaldi chalao"); a fade written as one word is the fade.
    {"faster", {"jaldi", "jldi", "jaldee"}},
    {"fade out", {"fadeout"}},
    {"fade in", {"fadein"}},
    // How much, said as a lot ("bahut tez", "bohot chhota").
    {"a lot", {"bahut", "bohot", "bahot", "bohut", "bhot", "bhut", "bahoot", "\u092C\u0939\u0941\u0924"}},
    // Devanagari: English words written in it that are too short, or sound too like another, to be known by
    // their sounds ("व्हिप", "ग्लो", "क्लियर" beside colour, "ब्राइट" for brighter).
    {"brighter", {"\u092C\u094D\u0930\u093E\u0907\u091F", "\u092C\u094D\u0930\u093E\u0907\u091F\u0930"}},
    {"darker",
     {"\u0921\u093E\u0930\u094D\u0915", "\u0921\u093E\u0930\u094D\u0915\u0930", "\u0905\u0902\u0927\u0947\u0930\u093E",
      "\u0905\u0901\u0927\u0947\u0930\u093E"}},
    {"uppercase", {"\u0915\u0948\u092A\u093F\u091F\u0932", "\u0915\u0948\u092A\u093F\u091F\u0932\u094D\u0938"}},
    {"export", {"\u0921\u093E\u0909\u0928\u0932\u094B\u0921"}},
    {"fill", {"\u092B\u093F\u0932", "\u092B\u093C\u093F\u0932"}},
    {"clear", {"\u0915\u094D\u0932\u093F\u092F\u0930"}},
    {"line", {"\u0932\u093E\u0907\u0928"}},
    {"whip", {"\u0935\u094D\u0939\u093F\u092A"}},
    {"hero", {"\u0939\u0940\u0930\u094B"}},
    {"glow", {"\u0917\u094D\u0932\u094B"}},
    {"neon", {"\u0928\u093F\u092F\u0949\u0928", "\u0928\u093F\u092F\u094B\u0928", "\u0928\u093F\u0911\u0928"}},
    {"vhs", {"\u0935\u0940\u090F\u091A\u090F\u0938"}},
    {"light", {"\u0932\u093E\u0907\u091F"}},
    {"leak", {"\u0932\u0940\u0915"}},
    {"gaps", {"\u0917\u0948\u092A", "\u0917\u0948\u092A\u094D\u0938"}},
    // Devanagari: everyday words of the steps' things and amounts: some, good, length, the beat, quiet, a
    // silence, the sounds of hesitating, everyone's, right, and "-ish" and the participle's helper, which
    // add nothing ("अच्छा सा गाना", "हिलता हुआ वीडियो").
    {"some", {"\u0915\u0941\u091B"}},
    {"good",
     {"\u0905\u091A\u094D\u091B\u093E", "\u0905\u091A\u094D\u091B\u0940", "\u092C\u0922\u093C\u093F\u092F\u093E"}},
    {"length", {"\u0932\u0902\u092C\u093E\u0908", "\u0932\u092E\u094D\u092C\u093E\u0908"}},
    {"beat", {"\u0924\u093E\u0932", "\u0927\u0941\u0928"}},
    {"quiet", {"\u0936\u093E\u0902\u0924"}},
    {"silence", {"\u0938\u0928\u094D\u0928\u093E\u091F\u093E", "\u0938\u0928\u094D\u0928\u093E\u091F\u0947"}},
    {"ums", {"\u0939\u092E\u094D\u092E", "\u090A\u0902", "\u090A\u0901"}},
    {"ah", {"\u0906\u0902", "\u0906\u0901"}},
    {"all", {"\u0938\u092C\u0915\u0940", "\u0938\u092C\u0915\u093E", "\u0938\u092C\u0915\u0947"}},
    {"correct", {"\u0938\u0939\u0940"}},
    {"", {"\u0938\u093E", "\u0939\u0941\u0906", "\u0939\u0941\u090F", "\u0939\u0941\u0908"}},
    // Devanagari: everyday words of the steps' things: "most" before a place, pauses, old,
    // rain and snow, a bar, special, an echo and a hiss, bouncing, and "come in" said of many.
    {"", {"\u0938\u092C\u0938\u0947"}},
    // Music sounded ("बजाओ") is made to sound so, which is no speed ("गाना धीरे बजाओ" plays it softly).
    {"make", {"\u092C\u091C\u093E\u0913", "\u092C\u091C\u093E", "\u092C\u091C\u093E\u0907\u090F"}},
    {"pauses",
     {"\u0930\u0941\u0915\u093E\u0935\u091F\u0947\u0902", "\u0930\u0941\u0915\u093E\u0935\u091F",
      "\u0920\u0939\u0930\u093E\u0935"}},
    {"shake", {"\u0936\u0947\u0915"}},
    {"old",
     {"\u092A\u0941\u0930\u093E\u0928\u093E", "\u092A\u0941\u0930\u093E\u0928\u0940",
      "\u092A\u0941\u0930\u093E\u0928\u0947"}},
    {"rain", {"\u092C\u093E\u0930\u093F\u0936"}},
    {"snow",
     {"\u092C\u0930\u094D\u092B\u093C", "\u092C\u0930\u094D\u092B",
      "\u092C\u0930\u094D\u092B\u092C\u093E\u0930\u0940"}},
    {"bars", {"\u092A\u091F\u094D\u091F\u0940", "\u092A\u091F\u094D\u091F\u093F\u092F\u093E\u0901"}},
    {"best", {"\u0916\u093E\u0938", "\u0916\u093C\u093E\u0938"}},
    {"echo", {"\u0917\u0942\u0902\u091C", "\u0917\u0942\u0901\u091C"}},
    {"hiss", {"\u0916\u0930\u0916\u0930\u093E\u0939\u091F", "\u0938\u0930\u0938\u0930\u093E\u0939\u091F"}},
    {"bounce", {"\u0909\u091B\u0932\u0924\u0947", "\u0909\u091B\u0932\u0924\u093E", "\u0909\u091B\u0932\u0924\u0940"}},
    {"comes in", {"\u0906\u090F\u0902", "\u0906\u090F\u0901"}},
    // Devanagari: a video gathered into a length is shortened, down, light, high, ready, a company, a manner, a
    // shadow, a person, light as brightness, a tremor, RGB, a pulse, old, divided, blown away, a box, wide, reached.
    {"shorten",
     {"\u0938\u092E\u0947\u091F", "\u0938\u092E\u0947\u091F\u094B", "\u0938\u092E\u0947\u091F\u0947\u0902",
      "\u0938\u092E\u0947\u091F \u0926\u094B"}},
    {"down", {"\u0921\u093E\u0909\u0928"}},
    {"lower", {"\u0939\u0932\u094D\u0915\u093E", "\u0939\u0932\u094D\u0915\u0940", "\u0939\u0932\u094D\u0915\u0947"}},
    {"louder",
     {"\u090A\u0901\u091A\u0940", "\u090A\u0902\u091A\u0940", "\u090A\u0901\u091A\u093E", "\u090A\u0902\u091A\u093E"}},
    {"", {"\u0924\u0948\u092F\u093E\u0930", "\u0915\u0902\u092A\u0928\u0940"}},
    {"auto", {"\u0911\u091F\u094B\u092E\u0948\u091F\u093F\u0915", "\u0911\u091F\u094B\u092E\u0947\u091F\u093F\u0915"}},
    {"style", {"\u0905\u0902\u0926\u093E\u091C\u093C", "\u0905\u0902\u0926\u093E\u091C"}},
    {"shadow", {"\u092A\u0930\u091B\u093E\u0908", "\u092A\u0930\u091B\u093E\u0908\u0902"}},
    {"person", {"\u0907\u0902\u0938\u093E\u0928"}},
    {"brightness", {"\u0909\u091C\u093E\u0932\u093E", "\u0909\u091C\u093E\u0932\u0947"}},
    {"shaking", {"\u0915\u0902\u092A\u0928"}},
    {"rgb", {"\u0906\u0930\u091C\u0940\u092C\u0940"}},
    {"pulse", {"\u092A\u0932\u094D\u0938"}},
    // "पल्स" shares the stem of moments: their other form is said whole.
    {"moments", {"\u092A\u0932\u094B\u0902"}},
    {"old", {"\u0913\u0932\u094D\u0921"}},
    {"split", {"\u0935\u093F\u092D\u093E\u091C\u093F\u0924"}},
    {"remove", {"\u0909\u0921\u093C\u093E", "\u0909\u0921\u093C\u093E\u0913", "\u0909\u0921\u093C\u093E \u0926\u094B"}},
    {"box", {"\u0921\u093F\u092C\u094D\u092C\u093E"}},
    {"wide", {"\u0935\u093E\u0907\u0921"}},
    {"go", {"\u092A\u0939\u0941\u0901\u091A\u094B", "\u092A\u0939\u0941\u0902\u091A\u094B"}},
    // Devanagari: a pause, idle words (the fillers), bouncing, lit, warmth, a mirror, trembling,
    // smooth, sliding, typed, one's own, square, and the work or the participle's helper that add nothing.
    {"pauses", {"\u092A\u0949\u091C\u093C", "\u092A\u0949\u091C", "\u092A\u0949\u091C\u093C\u0947\u0938"}},
    {"filler", {"\u092B\u093E\u0932\u0924\u0942", "\u092B\u093C\u093E\u0932\u0924\u0942"}},
    {"bounce", {"\u0909\u091B\u0932\u0928\u0947"}},
    {"brighter", {"\u0930\u094B\u0936\u0928"}},
    {"warmth", {"\u0917\u0930\u094D\u092E\u093E\u0939\u091F", "\u0917\u0930\u092E\u093E\u0939\u091F"}},
    {"mirror", {"\u0926\u0930\u094D\u092A\u0923"}},
    {"shaking",
     {"\u0915\u093E\u0902\u092A\u0928\u093E", "\u0915\u093E\u0901\u092A\u0928\u093E", "\u0915\u093E\u0902\u092A",
      "\u0915\u093E\u0901\u092A"}},
    {"smooth", {"\u0938\u094D\u092E\u0942\u0926", "\u0938\u094D\u092E\u0942\u0925"}},
    {"slide",
     {"\u0916\u093F\u0938\u0915", "\u0916\u093F\u0938\u0915\u0915\u0930", "\u0916\u093F\u0938\u0915\u0924\u0947"}},
    {"typewriter", {"\u091F\u093E\u0907\u092A"}},
    {"my", {"\u0905\u092A\u0928\u093E", "\u0905\u092A\u0928\u0940", "\u0905\u092A\u0928\u0947"}},
    {"square", {"\u0935\u0930\u094D\u0917\u093E\u0915\u093E\u0930"}},
    {"", {"\u0915\u093E\u092E", "\u0939\u094B\u0924\u0947", "\u0939\u094B\u0924\u093E", "\u0939\u094B\u0924\u0940"}},
    // Devanagari: pace, BGM, the sounds "अं" and "उह", a heading, dissolving, a looking glass, a small mark, spread
    // out, golden, rising, haze, a drum's beat, colourless, a mode or things that add nothing, a hiss, cancelled.
    {"speed", {"\u0935\u0947\u0917"}},
    {"music", {"\u092C\u0940\u091C\u0940\u090F\u092E"}},
    {"ums", {"\u0905\u0902", "\u0909\u0939"}},
    {"title", {"\u0939\u0947\u0921\u093F\u0902\u0917"}},
    {"dissolve", {"\u0918\u0941\u0932\u0928\u0947", "\u0918\u0941\u0932\u0924\u093E"}},
    {"mirror", {"\u0906\u0908\u0928\u0947", "\u0906\u0908\u0928\u093E", "\u0906\u0907\u0928\u093E"}},
    {"marker", {"\u0928\u093F\u0936\u093E\u0928\u0940"}},
    {"fill", {"\u092B\u0948\u0932\u093E", "\u092B\u0948\u0932\u093E\u0913"}},
    {"gold", {"\u0917\u094B\u0932\u094D\u0921\u0928"}},
    {"pop", {"\u0909\u092D\u0930", "\u0909\u092D\u0930\u0915\u0930"}},
    {"blur", {"\u0927\u0941\u0902\u0927"}},
    {"beat", {"\u0925\u093E\u092A"}},
    {"black and white", {"\u0930\u0902\u0917\u0939\u0940\u0928"}},
    {"", {"\u092E\u094B\u0921", "\u091A\u0940\u091C\u093C\u0947\u0902", "\u091A\u0940\u091C\u0947\u0902"}},
    {"hiss", {"\u0938\u0928\u0938\u0928\u093E\u0939\u091F"}},
    {"undo", {"\u0930\u0926\u094D\u0926"}},
    // Devanagari: applied, typing, and Instagram said short.
    {"apply", {"\u0905\u092A\u094D\u0932\u093E\u0908"}},
    {"typewriter", {"\u091F\u093E\u0907\u092A\u093F\u0902\u0917"}},
    {"instagram", {"\u0907\u0902\u0938\u094D\u091F\u093E"}},
    // Devanagari: a pan.
    {"pan", {"\u092A\u0948\u0928"}},
    // Devanagari: zero, said of an amount.
    {"0 percent", {"\u0936\u0942\u0928\u094D\u092F", "\u091C\u093C\u0940\u0930\u094B", "\u091C\u0940\u0930\u094B"}},
    // Devanagari: the background in Hindi's own word, "our", and the speaker in English.
    {"background", {"\u092A\u0943\u0937\u094D\u0920\u092D\u0942\u092E\u093F"}},
    {"my", {"\u0939\u092E\u093E\u0930\u0940", "\u0939\u092E\u093E\u0930\u093E", "\u0939\u092E\u093E\u0930\u0947"}},
    {"speaker", {"\u0938\u094D\u092A\u0940\u0915\u0930"}},
    // Devanagari: the editor's things in Hindi's own words, as its menus in Hindi name them (subtitles, export,
    // effect, transition, light, a pause, silence, a turn, opacity, steadying, upright and level, a mark, the
    // voice, an echo, automatic, editing, a picture, the length, saturation).
    {"captions", {"\u0909\u092A\u0936\u0940\u0930\u094D\u0937\u0915"}},
    {"export", {"\u0928\u093F\u0930\u094D\u092F\u093E\u0924"}},
    {"effect", {"\u092A\u094D\u0930\u092D\u093E\u0935"}},
    {"transition", {"\u0938\u0902\u0915\u094D\u0930\u092E\u0923"}},
    {"brightness", {"\u092A\u094D\u0930\u0915\u093E\u0936", "\u091A\u092E\u0915"}},
    {"pauses", {"\u0935\u093F\u0930\u093E\u092E"}},
    {"silence", {"\u092E\u094C\u0928"}},
    {"rotation", {"\u0918\u0941\u092E\u093E\u0935"}},
    {"opacity", {"\u0905\u092A\u093E\u0930\u0926\u0930\u094D\u0936\u093F\u0924\u093E"}},
    {"stabilize", {"\u0938\u094D\u0925\u093F\u0930\u0940\u0915\u0930\u0923"}},
    {"vertical", {"\u0932\u0902\u092C\u0935\u0924", "\u090A\u0930\u094D\u0927\u094D\u0935\u093E\u0927\u0930"}},
    {"landscape", {"\u0915\u094D\u0937\u0948\u0924\u093F\u091C"}},
    {"marker", {"\u091A\u093F\u0939\u094D\u0928", "\u091A\u093F\u0928\u094D\u0939"}},
    {"voice", {"\u0938\u094D\u0935\u0930"}},
    {"echo", {"\u092A\u094D\u0930\u0924\u093F\u0927\u094D\u0935\u0928\u093F"}},
    {"auto", {"\u0938\u094D\u0935\u091A\u093E\u0932\u093F\u0924"}},
    {"edit", {"\u0938\u0902\u092A\u093E\u0926\u0928"}},
    {"picture", {"\u091A\u093F\u0924\u094D\u0930"}},
    {"length", {"\u0905\u0935\u0927\u093F"}},
    {"saturation", {"\u0938\u0902\u0924\u0943\u092A\u094D\u0924\u093F"}},
    // Devanagari: more of the editor's things in Hindi's own words (trimmed, swift and slow, a level, a
    // transcript, a style, equal, brief, a text, a film, a reflection, a copy, an outline, a shade, glimpses, a
    // rhythm, a figure, a circle, a mould, a look, the centre, clear, a narration).
    {"trim",
     {"\u091B\u093E\u0901\u091F\u094B", "\u091B\u093E\u0902\u091F\u094B", "\u091B\u093E\u0901\u091F",
      "\u091B\u093E\u0902\u091F"}},
    {"faster", {"\u0924\u0940\u0935\u094D\u0930"}},
    {"slower", {"\u092E\u0902\u0926"}},
    {"level", {"\u0938\u094D\u0924\u0930"}},
    {"captions", {"\u092A\u094D\u0930\u0924\u093F\u0932\u0947\u0916"}},
    {"style", {"\u0936\u0948\u0932\u0940"}},
    {"even", {"\u0938\u092E\u093E\u0928"}},
    {"shorter", {"\u0938\u0902\u0915\u094D\u0937\u093F\u092A\u094D\u0924"}},
    {"text", {"\u092A\u093E\u0920"}},
    {"film", {"\u091A\u0932\u091A\u093F\u0924\u094D\u0930"}},
    {"mirror", {"\u092A\u094D\u0930\u0924\u093F\u092C\u093F\u0902\u092C"}},
    {"copy", {"\u092A\u094D\u0930\u0924\u093F\u0932\u093F\u092A\u093F"}},
    {"outline", {"\u0930\u0942\u092A\u0930\u0947\u0916\u093E"}},
    {"shadow", {"\u091B\u093E\u092F\u093E"}},
    {"highlights",
     {"\u091D\u0932\u0915\u093F\u092F\u093E\u0901", "\u091D\u0932\u0915\u093F\u092F\u093E\u0902",
      "\u091D\u0932\u0915"}},
    {"beat", {"\u0932\u092F"}},
    {"shape", {"\u0906\u0915\u0943\u0924\u093F"}},
    {"circle", {"\u0935\u0943\u0924\u094D\u0924"}},
    {"templates",
     {"\u0938\u093E\u0901\u091A\u093E", "\u0938\u093E\u0901\u091A\u0947", "\u0938\u093E\u0902\u091A\u093E",
      "\u0938\u093E\u0902\u091A\u0947"}},
    {"look", {"\u0930\u0942\u092A"}},
    {"center", {"\u0915\u0947\u0902\u0926\u094D\u0930"}},
    {"clear", {"\u0938\u094D\u092A\u0937\u094D\u091F"}},
    {"narration", {"\u0935\u0930\u094D\u0923\u0928"}},
    // Devanagari: the beginning and the end, a format, a ratio and blurriness in Hindi's own words.
    {"start",
     {"\u0906\u0930\u0902\u092D", "\u092A\u094D\u0930\u093E\u0930\u0902\u092D", "\u0906\u0930\u092E\u094D\u092D"}},
    {"end", {"\u0938\u092E\u093E\u092A\u094D\u0924"}},
    {"format", {"\u092A\u094D\u0930\u093E\u0930\u0942\u092A"}},
    {"ratio", {"\u0905\u0928\u0941\u092A\u093E\u0924"}},
    {"blur", {"\u0927\u0941\u0902\u0927\u0932\u093E\u092A\u0928"}},
    // Romanised Hindi: old, which the stem of "pura" (whole) took, and the background music's short name.
    {"old", {"purana", "purani", "purane", "puraana", "puraani", "puraane"}},
    {"music", {"bgm"}},
    // Devanagari: English words too short, or spelled too far from their sounds, to be known by them (here said
    // "idhar", a vignette with its g, grain beside green, snow, rain, a whip without its h, right, a tool, a maker,
    // a transcript, a font, a hiss), and colours faded.
    {"here", {"\u0907\u0927\u0930"}},
    {"vignette",
     {"\u0935\u093F\u0917\u094D\u0928\u0947\u091F", "\u0935\u093F\u0928\u0947\u091F",
      "\u0935\u093F\u0917\u0928\u0947\u091F"}},
    {"grain", {"\u0917\u094D\u0930\u0947\u0928", "\u0917\u094D\u0930\u0948\u0928"}},
    {"snow", {"\u0938\u094D\u0928\u094B"}},
    {"rain", {"\u0930\u0947\u0928"}},
    {"whip", {"\u0935\u093F\u092A"}},
    {"right", {"\u0930\u093E\u0907\u091F"}},
    {"tool", {"\u091F\u0942\u0932"}},
    {"maker", {"\u092E\u0947\u0915\u0930"}},
    {"captions",
     {"\u091F\u094D\u0930\u093E\u0902\u0938\u0915\u094D\u0930\u093F\u092A\u094D\u091F",
      "\u091F\u094D\u0930\u093E\u0902\u0938\u0915\u094D\u0930\u093E\u0907\u092C",
      "\u091F\u094D\u0930\u093E\u0902\u0938\u094D\u0915\u094D\u0930\u093F\u092A\u094D\u091F"}},
    {"style", {"\u092B\u0949\u0928\u094D\u091F", "\u092B\u093C\u0949\u0928\u094D\u091F", "\u092B\u094B\u0902\u091F"}},
    {"hiss", {"\u0939\u093F\u0938"}},
    {"reduce", {"\u092B\u0940\u0915\u093E", "\u092B\u0940\u0915\u0947", "\u092B\u0940\u0915\u0940"}},
    // Devanagari: a fisheye, smoke, lightning, floating, a mark and parts in English written in Devanagari, or in
    // Hindi's own words; falling (of snow or rain) and the emphatic "ही" say nothing more.
    {"fisheye", {"\u092B\u093F\u0936\u0906\u0908", "\u092B\u093C\u093F\u0936\u0906\u0908"}},
    {"smoke",
     {"\u0927\u0941\u0906\u0901", "\u0927\u0941\u090F\u0901", "\u0927\u0941\u0906\u0902", "\u0927\u0941\u090F\u0902",
      "\u0938\u094D\u092E\u094B\u0915"}},
    {"lightning", {"\u092C\u093F\u091C\u0932\u0940", "\u0932\u093E\u0907\u091F\u0928\u093F\u0902\u0917"}},
    {"float", {"\u0924\u0948\u0930\u0924\u093E", "\u0924\u0948\u0930\u0924\u0940", "\u0924\u0948\u0930\u0924\u0947"}},
    {"mark", {"\u092E\u093E\u0930\u094D\u0915"}},
    {"parts", {"\u092A\u093E\u0930\u094D\u091F\u094D\u0938", "\u092A\u093E\u0930\u094D\u091F"}},
    {"",
     {"\u0917\u093F\u0930\u0928\u0947", "\u0917\u093F\u0930\u0924\u0940", "\u0917\u093F\u0930\u0924\u093E",
      "\u0939\u0940"}},
    // Devanagari: triple, loud, off and an image in English written in Devanagari.
    {"triple",
     {"\u0924\u093F\u0917\u0941\u0928\u093E", "\u0924\u093F\u0917\u0941\u0928\u0940",
      "\u0924\u093F\u0917\u0941\u0928\u0947", "\u091F\u094D\u0930\u093F\u092A\u0932"}},
    {"louder", {"\u0932\u093E\u0909\u0921"}},
    {"off", {"\u0911\u092B\u093C", "\u0911\u092B"}},
    {"image", {"\u0907\u092E\u0947\u091C"}},
    // Devanagari: up, down, both, energy, magic, a card, sepia, bright, warmth, bring and the colloquial "मारो" (hit)
    // of a verb done.
    {"up", {"\u0905\u092A"}},
    {"down", {"\u0921\u093E\u0909\u0928"}},
    {"both", {"\u0926\u094B\u0928\u094B\u0902", "\u0926\u094B\u0928\u094B", "dono", "donon", "dono\u0928"}},
    {"energy", {"\u090F\u0928\u0930\u094D\u091C\u0940"}},
    {"magic", {"\u092E\u0948\u091C\u093F\u0915"}},
    {"card", {"\u0915\u093E\u0930\u094D\u0921"}},
    {"sepia", {"\u0938\u0940\u092A\u093F\u092F\u093E", "\u0938\u0947\u092A\u093F\u092F\u093E"}},
    {"brighter", {"\u0909\u091C\u0932\u093E", "\u0909\u091C\u0932\u0940", "\u0909\u091C\u0932\u0947"}},
    {"warmth", {"\u0917\u0930\u094D\u092E\u093E\u0939\u091F", "\u0917\u0930\u092E\u093E\u0939\u091F"}},
    {"add", {"\u0932\u093E\u0913"}},
    {"make", {"\u092E\u093E\u0930\u094B"}},
    // Romanised Hindi: light (soft, of a sound), more and blown away (gone) in other spellings, the beat's own word.
    {"light", {"halka", "halki", "halke", "hlka", "hlki", "halkaa"}},
    {"more", {"zada", "jada", "jaada", "zyaada", "jyaada", "ziada"}},
    {"remove", {"udao", "uda", "udado", "udaa"}},
    {"beat", {"taal"}},
    // The effects' and transitions' things in Hindi: rain, a sparkle, snow, a ghost, a heartbeat, lightning, smoke,
    // embers, magic, a heart, a star, doors.
    {"rain", {"barish", "baarish", "barsaat"}},
    {"sparkle", {"chamak", "chamkeela", "chamkila"}},
    {"snow", {"barf", "baraf", "barfbari", "barfbaari"}},
    {"ghost", {"bhoot", "bhut"}},
    {"heartbeat", {"dhadkan", "dhadkane"}},
    {"lightning", {"bijli"}},
    {"smoke", {"dhuan", "dhuaan", "dhuen", "dhua", "dhuwan"}},
    {"embers", {"chingari", "chingariyan", "chingaariyan", "chingaari"}},
    {"circle", {"gola", "gol", "ghera"}},
    {"box", {"dabba", "dibba", "dabbe"}},
    {"line", {"lakeer", "lakir"}},
    {"make", {"kheencho", "kheench", "khincho"}},
    {"magic", {"jadoo", "jaadu", "jadu", "jaadoo"}},
    {"heart", {"dil"}},
    {"star", {"sitara", "sitaara", "sitare", "taara", "tara", "taare"}},
    {"doors", {"darwaza", "darwaze", "darwaaza", "darwaaze"}},
    // Light as a noun and lit as a state ("ujala badhao", "video ko roshan karo").
    {"brightness", {"ujala", "ujaala", "ujaale"}},
    {"brighter", {"roshan"}},
    {"better", {"behtar", "behtareen", "badhiya"}},
    // Food, which by its letters' stem read as "kahan" (where) and made a request a question.
    {"food", {"khana", "khaana"}},
    // Devanagari: quite (as very), bright and a reel in English written in Devanagari, the normal in
    // Hindi's own word, and transparent in it.
    {"a lot", {"\u0915\u093E\u092B\u0940", "\u0915\u093E\u092B\u093C\u0940"}},
    {"bright",
     {"\u091A\u092E\u0915\u0940\u0932\u093E", "\u091A\u092E\u0915\u0940\u0932\u0940",
      "\u091A\u092E\u0915\u0940\u0932\u0947", "\u091A\u092E\u0915\u0926\u093E\u0930"}},
    {"reel", {"\u0930\u0940\u0932"}},
    {"reels", {"\u0930\u0940\u0932\u094D\u0938", "\u0930\u0940\u0932\u094B\u0902"}},
    {"normal", {"\u0938\u093E\u092E\u093E\u0928\u094D\u092F", "\u0928\u093E\u0930\u094D\u092E\u0932"}},
    {"more transparent", {"\u092A\u093E\u0930\u0926\u0930\u094D\u0936\u0940"}},
    // Devanagari: its (of that one) and trembling.
    {"its",
     {"\u0909\u0938\u0915\u0947", "\u0909\u0938\u0915\u0940", "\u0909\u0938\u0915\u093E", "\u0907\u0938\u0915\u0947"}},
    {"shaky",
     {"\u0915\u093E\u0902\u092A\u0924\u093E", "\u0915\u093E\u0902\u092A\u0924\u0940",
      "\u0915\u093E\u0902\u092A\u0924\u0947", "\u0915\u093E\u0901\u092A\u0924\u093E",
      "\u0915\u093E\u0901\u092A\u0924\u0940", "\u0915\u093E\u0901\u092A\u0924\u0947"}},
    // Devanagari: a robot in English written in Devanagari.
    {"robot",
     {"\u0930\u094B\u092C\u094B\u091F", "\u0930\u094B\u092C\u0949\u091F",
      "\u0930\u094B\u092C\u094B\u091F\u093F\u0915"}},
    // Devanagari: a cry before the request.
    {"", {"\u0905\u0930\u0947", "\u0913\u0939", "\u0909\u092B\u093C", "\u0909\u092B\u094D\u092B"}},
    // Devanagari: the editor's things in formal Hindi (selected, an image, a transition, degrees, the ordinals).
    {"selected", {"\u091A\u092F\u0928\u093F\u0924"}},
    {"image", {"\u091B\u0935\u093F"}},
    {"transition", {"\u0938\u0902\u0915\u094D\u0930\u092E\u0923"}},
    {"degrees", {"\u0905\u0902\u0936"}},
    {"first", {"\u092A\u094D\u0930\u0925\u092E"}},
    {"second", {"\u0926\u094D\u0935\u093F\u0924\u0940\u092F"}},
    {"third", {"\u0924\u0943\u0924\u0940\u092F"}},
    {"fourth", {"\u091A\u0924\u0941\u0930\u094D\u0925"}},
};

// Postpositions: after a time they go in front of it as the preposition; elsewhere they read as
// the word given.
struct Postposition {
    std::string_view before_time;
    std::string_view elsewhere;
    std::array<std::string_view, 6> hindi;
};
constexpr Postposition postpositions[] = {
    // "p" is "pe" as a text message spells it ("12 sec p split").
    {"at", "on", {"pe", "par", "pr", "\u092A\u0930", "\u092A\u0947", "p"}},
    {"at",
     "",
     {"wali", "wala", "wale", "\u0935\u093E\u0932\u0940", "\u0935\u093E\u0932\u093E", "\u0935\u093E\u0932\u0947"}},
    {"from", "from", {"se", "\u0938\u0947", "", "", "", ""}},
    {"to", "until", {"tak", "\u0924\u0915", "", "", "", ""}},
    {"in", "in", {"me", "mein", "mai", "\u092E\u0947\u0902", "\u092E\u0947", ""}},
};

// The possessive after a time ("15 second ka"), and the adjectives of a length that may follow it.
constexpr std::string_view of_words[] = {"ka", "ki", "ke", "\u0915\u093E", "\u0915\u0940", "\u0915\u0947"};
bool says_a_length(std::string_view w);

// Time units, read as the rule parser's English ones.
constexpr std::string_view seconds_units[] = {"s",
                                              "sec",
                                              "secs",
                                              "second",
                                              "seconds",
                                              "sekand",
                                              "sekund",
                                              "\u0938\u0947\u0915\u0902\u0921",
                                              "\u0938\u0947\u0915\u0947\u0902\u0921",
                                              "\u0938\u0947\u0915\u0923\u094D\u0921",
                                              "\u0938\u0948\u0915\u0902\u0921",
                                              "\u0938\u0947\u0915\u0947\u0923\u094D\u0921"};
constexpr std::string_view minutes_units[] = {"min", "mins", "minute", "minutes", "minat", "\u092E\u093F\u0928\u091F"};

// "guna" (times) agrees with what it multiplies ("guni" with "speed", "gune" with a plural), in either script.
constexpr std::string_view times_words[] = {"guna",
                                            "gunaa",
                                            "guni",
                                            "gune",
                                            "goona",
                                            "gooni",
                                            "goone",
                                            "\u0917\u0941\u0928\u093E",
                                            "\u0917\u0941\u0928\u0940",
                                            "\u0917\u0941\u0928\u0947",
                                            "\u0917\u0941\u0923\u093E",
                                            "\u0917\u0941\u0923\u0940",
                                            "\u0917\u0941\u0923\u0947"};

// "saadhe teen" is three and a half, "sava do" two and a quarter, "paune teen" a quarter less than three.
struct Fraction {
    double added;
    std::array<std::string_view, 6> words;
};
constexpr Fraction fractions[] = {
    {0.5, {"saadhe", "sadhe", "\u0938\u093E\u0922\u093C\u0947", "", "", ""}},
    {0.25, {"sava", "savaa", "sawa", "sawaa", "\u0938\u0935\u093E", ""}},
    {-0.25, {"paune", "pone", "pauna", "\u092A\u094C\u0928\u0947", "\u092A\u094C\u0928\u093E", ""}}};
// "aadha second": half a unit.
constexpr std::string_view halves[] = {"aadha",
                                       "aadhe",
                                       "aadhi",
                                       "adha",
                                       "adhe",
                                       "adhi",
                                       "\u0906\u0927\u093E",
                                       "\u0906\u0927\u0947",
                                       "\u0906\u0927\u0940"};

// Phrases read whole before any word: the video's edges, black and white, the sound switched off.
struct Phrase {
    std::string_view english;
    std::array<std::string_view, 8> hindi;
};
constexpr Phrase phrases[] = {
    {"at the end",
     {"end me", "end mein", "ant me", "ant mein", "aakhir me", "aakhir mein", "last me",
      "\u0905\u0902\u0924 \u092E\u0947\u0902"}},
    {"at the end", {"end pe", "end par", "end pr", "ant pe", "ant par", "aakhir pe", "last mein", ""}},
    {"at the start", {"shuru pe", "shuru par", "start pe", "", "", "", "", ""}},
    // The English participles Hinglish uses as the edges' nouns.
    {"at the start", {"starting me", "starting mein", "starting pe", "starting par", "", "", "", ""}},
    {"at the end", {"ending me", "ending mein", "ending pe", "ending par", "", "", "", ""}},
    {"play it backwards",
     {"ulta chalao", "ulta chala", "ulti chalao", "ulti chala",
      "\u0909\u0932\u094D\u091F\u093E \u091A\u0932\u093E\u0913", "\u0909\u0932\u094D\u091F\u093E \u091A\u0932\u093E",
      "\u0909\u0932\u094D\u091F\u0940 \u091A\u0932\u093E\u0913", "\u0909\u0932\u094D\u091F\u0940 \u091A\u0932\u093E"}},
    {"at the end", {"\u0906\u0916\u093F\u0930 \u092E\u0947\u0902", "", "", "", "", "", "", ""}},
    {"at the start",
     {"shuru me", "shuru mein", "shuruat me", "shuruat mein", "start me", "start mein",
      "\u0936\u0941\u0930\u0942 \u092E\u0947\u0902", "\u0936\u0941\u0930\u0941\u0906\u0924 \u092E\u0947\u0902"}},
    {"black and white",
     {"\u092C\u094D\u0932\u0948\u0915 \u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F",
      "\u0936\u094D\u0935\u0947\u0924 \u0936\u094D\u092F\u093E\u092E", "kala safed", "kaala safed",
      "\u0915\u093E\u0932\u093E \u0938\u092B\u0947\u0926", "", "", ""}},
    {"mute it",
     {"awaaz band", "aawaz band", "awaz band", "\u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926",
      "\u0906\u0935\u093E\u091C \u092C\u0902\u0926", "", "", ""}},
    {"voiceover", {"\u0935\u0949\u0907\u0938 \u0913\u0935\u0930", "", "", "", "", "", "", ""}},
    {"fade in", {"\u092B\u0947\u0921 \u0907\u0928", "\u092B\u0947\u0921\u0907\u0928", "", "", "", "", "", ""}},
    {"fade out",
     {"\u092B\u0947\u0921 \u0906\u0909\u091F", "\u092B\u0947\u0921\u0906\u0909\u091F", "", "", "", "", "", ""}},
    // The verb with its helper: "kar do", "hata do" (the helper "do" is no number here).
    {"make",
     {"kar do", "kar dijiye", "kar dena", "\u0915\u0930 \u0926\u094B", "\u0915\u0930 \u0926\u0940\u091C\u093F\u090F",
      "bana do", "\u092C\u0928\u093E \u0926\u094B", ""}},
    {"remove",
     {"hata do", "hata dijiye", "nikal do", "mita do", "\u0939\u091F\u093E \u0926\u094B",
      "\u0928\u093F\u0915\u093E\u0932 \u0926\u094B", "", ""}},
    {"put", {"rakh do", "\u0930\u0916 \u0926\u094B", "", "", "", "", "", ""}},
    // Brought there is moved there too ("प्लेहेड दस सेकंड पर ले आओ").
    {"move",
     {"le jao", "le jaao", "\u0932\u0947 \u091C\u093E\u0913", "le aao", "\u0932\u0947 \u0906\u0913",
      "\u0932\u0947 \u0906\u0907\u090F", "", ""}},
    {"slowly",
     {"dheere dheere", "dhire dhire", "\u0927\u0940\u0930\u0947 \u0927\u0940\u0930\u0947", "aahista aahista",
      "ahista ahista", "", "", ""}},
    {"speaker",
     {"bolne wale", "bolne wala", "\u092C\u094B\u0932\u0928\u0947 \u0935\u093E\u0932\u0947",
      "\u092C\u094B\u0932\u0928\u0947 \u0935\u093E\u0932\u093E", "", "", "", ""}},
    {"comes in",
     {"hoke aaye", "hokar aaye", "karke aaye", "\u0939\u094B\u0915\u0930 \u0906\u090F",
      "\u0915\u0930\u0915\u0947 \u0906\u090F", "", "", ""}},
    {"same",
     {"ek jaisa", "ek jaise", "ek jaisi", "\u090F\u0915 \u091C\u0948\u0938\u093E",
      "\u090F\u0915 \u091C\u0948\u0938\u0940", "\u090F\u0915 \u0938\u093E", "\u090F\u0915 \u0938\u0940", ""}},
    {"when it leaves",
     {"jaate waqt", "jate waqt", "jaate samay", "\u091C\u093E\u0924\u0947 \u0938\u092E\u092F",
      "\u091C\u093E\u0924\u0947 \u0935\u0915\u093C\u094D\u0924", "", "", ""}},
    {"away", {"hoke jaye", "hoke jaaye", "hokar jaye", "\u0939\u094B\u0915\u0930 \u091C\u093E\u090F", "", "", "", ""}},
    {"auto",
     {"apne aap", "apne aap se", "khud se", "\u0905\u092A\u0928\u0947 \u0906\u092A", "\u0916\u0941\u0926 \u0938\u0947",
      "", "", ""}},
    // Silent as a state ("jahan chup hai", "chup wale hisse") is a silence; made silent ("chup karao") is muted.
    {"silence",
     {"chup hai", "chup wale", "chup wala", "chup wali", "\u091A\u0941\u092A \u0939\u0948",
      "\u091A\u0941\u092A \u0935\u093E\u0932\u0947", "", ""}},
    // Where no one speaks is a silence; a thing done gently is done slowly, which is no speed.
    {"silence",
     {"koi nahi bol raha", "koi nahi bolta",
      "\u0915\u094B\u0908 \u0928\u0939\u0940\u0902 \u092C\u094B\u0932 \u0930\u0939\u093E",
      "\u0915\u094B\u0908 \u0928\u0939\u0940\u0902 \u092C\u094B\u0932\u0924\u093E", "", "", "", ""}},
    {"gently",
     {"dheere se", "aaram se", "\u0927\u0940\u0930\u0947 \u0938\u0947", "\u0906\u0930\u093E\u092E \u0938\u0947",
      "aahista se", "ahista se", "\u0906\u0939\u093F\u0938\u094D\u0924\u093E \u0938\u0947", ""}},
    {"", {"jahan", "jaha", "\u091C\u0939\u093E\u0901", "\u091C\u0939\u093E\u0902", "", "", "", ""}},
    // This place, also said with the English "point" ("is point pe cut karo").
    {"here",
     {"is jagah", "isi jagah", "is jagah pe", "\u0907\u0938 \u091C\u0917\u0939",
      "\u0907\u0938\u0940 \u091C\u0917\u0939", "is point", "isi point", "is position"}},
    // A clip made two pieces is cut in two, whichever word for a piece is said.
    {"in two",
     {"do hisson mein", "do hisson me", "do hisse", "do bhaag mein", "do bhaag", "do tukdon mein", "do tukde", ""}},
    {"in two",
     {"\u0926\u094B \u0939\u093F\u0938\u094D\u0938\u094B\u0902 \u092E\u0947\u0902",
      "\u0926\u094B \u0939\u093F\u0938\u094D\u0938\u0947", "\u0926\u094B \u092D\u093E\u0917 \u092E\u0947\u0902",
      "\u0926\u094B \u092D\u093E\u0917\u094B\u0902 \u092E\u0947\u0902",
      "\u0926\u094B \u091F\u0941\u0915\u0921\u093C\u094B\u0902 \u092E\u0947\u0902",
      "\u0926\u094B \u091F\u0941\u0915\u0921\u093C\u0947", "", ""}},
    // Towards the back is backwards ("पीछे की ओर चलाओ").
    {"backwards",
     {"peeche ki taraf", "piche ki taraf", "peeche ki or", "\u092A\u0940\u091B\u0947 \u0915\u0940 \u0913\u0930",
      "\u092A\u0940\u091B\u0947 \u0915\u0940 \u0924\u0930\u092B",
      "\u092A\u0940\u091B\u0947 \u0915\u0940 \u0924\u0930\u092B\u093C", "", ""}},
    {"best",
     {"sabse acche", "sabse achhe", "sabse achha", "\u0938\u092C\u0938\u0947 \u0905\u091A\u094D\u091B\u0947",
      "\u0938\u092C\u0938\u0947 \u0905\u091A\u094D\u091B\u093E", "", "", ""}},
    {"between", {"ke beech", "ke bich", "ke darmiyan", "\u0915\u0947 \u092C\u0940\u091A", "", "", "", ""}},
    // What was just done is the last change ("jo abhi kiya wo wapas karo").
    {"the last change",
     {"jo abhi kiya", "jo maine kiya", "jo abhi kiya hai", "jo kiya", "abhi wala change", "abhi wala badlav", "", ""}},
    // Places changed between two things are the two swapped ("clip 1 aur 2 ki jagah badlo").
    {"swap",
     {"jagah badlo", "jagah badal do", "jagah badal", "jagah badlein", "jagah badliye", "jagah exchange", "jagah swap",
      ""}},
    // Made to disappear is taken away ("video se aadmi ko gayab kar do"); what disappears of itself is no removal.
    {"remove", {"gayab kar do", "gayab karo", "gayab kardo", "gaayab kar do", "gaayab karo", "gayab kar", "", ""}},
    // A change brought back; said of a thing named, the thing comes back, which is no redo.
    {"redo",
     {"wapas lao", "wapas la do", "wapas le aao", "vapas lao", "\u0935\u093E\u092A\u0938 \u0932\u093E\u0913",
      "\u0935\u093E\u092A\u0938 \u0932\u0947 \u0906\u0913", "\u0935\u093E\u092A\u0938 \u0932\u093E \u0926\u094B", ""}},
    {"take back",
     {"wapas lo", "wapas le lo", "vapas lo", "\u0935\u093E\u092A\u0938 \u0932\u094B",
      "\u0935\u093E\u092A\u0938 \u0932\u0947 \u0932\u094B", "", "", ""}},
    {"go to", {"le chalo", "\u0932\u0947 \u091A\u0932\u094B", "", "", "", "", "", ""}},
    {"cut", {"kaat do", "kat do", "\u0915\u093E\u091F \u0926\u094B", "", "", "", "", ""}},
    {"add",
     {"laga do", "daal do", "jod do", "\u0932\u0917\u093E \u0926\u094B", "\u0921\u093E\u0932 \u0926\u094B", "", "",
      ""}},
    {"another", {"ek aur", "\u090F\u0915 \u0914\u0930", "", "", "", "", "", ""}},
    {"everything", {"sab kuch", "sabkuch", "sab kuchh", "\u0938\u092C \u0915\u0941\u091B", "", "", "", ""}},
    {"everywhere", {"har jagah", "har jaga", "\u0939\u0930 \u091C\u0917\u0939", "", "", "", "", ""}},
    {"after", {"ke baad", "\u0915\u0947 \u092C\u093E\u0926", "ke bad", "baad", "", "", "", ""}},
    {"except",
     {"ke alawa", "ke alava", "ke siwa", "ke siva", "chhodkar", "chhod ke",
      "\u0915\u0947 \u0905\u0932\u093E\u0935\u093E", "\u091B\u094B\u0921\u093C\u0915\u0930"}},
    // The same participle in the other spellings people type ("ko chhodke", "chod kar").
    {"except", {"chhodke", "chodke", "chodkar", "chhod kar", "chod ke", "chod kar", "chhorke", "chhodkr"}},
    // A change taken back or done again, said with no thing ("wapas karo", "फिर से करो").
    {"undo",
     {"wapas karo", "wapas kar do", "vapas karo", "\u0935\u093E\u092A\u0938 \u0915\u0930\u094B",
      "\u0935\u093E\u092A\u0938 \u0915\u0930 \u0926\u094B", "", "", ""}},
    {"redo",
     {"phir se karo", "fir se karo", "phir se kar do", "\u092B\u093F\u0930 \u0938\u0947 \u0915\u0930\u094B",
      "\u092B\u093F\u0930 \u0938\u0947 \u0915\u0930 \u0926\u094B", "", "", ""}},
    // Made to vanish is taken away; done quickly is faster; read out is said.
    {"remove",
     {"gayab kar do", "gayab karo", "\u0917\u093E\u092F\u092C \u0915\u0930 \u0926\u094B",
      "\u0917\u093E\u092F\u092C \u0915\u0930\u094B", "\u0917\u093E\u092F\u092C \u0915\u0930", "", "", ""}},
    {"faster",
     {"tezi se", "teji se", "\u0924\u0947\u091C\u093C\u0940 \u0938\u0947", "\u0924\u0947\u091C\u0940 \u0938\u0947", "",
      "", "", ""}},
    {"say",
     {"padhkar sunao", "padh kar sunao", "\u092A\u0922\u093C\u0915\u0930 \u0938\u0941\u0928\u093E\u0913",
      "\u092A\u0922\u093C \u0915\u0930 \u0938\u0941\u0928\u093E\u0913", "", "", "", ""}},
    // What no step does, said in Hindi: two clips swapped, a clip brought to the front.
    {"frame rate", {"frame rate", "\u092B\u094D\u0930\u0947\u092E \u0930\u0947\u091F", "", "", "", "", "", ""}},
    {"swap",
     {"jagah badlo", "jagah badal do", "adla badli", "\u091C\u0917\u0939 \u092C\u0926\u0932 \u0926\u094B",
      "\u091C\u0917\u0939 \u092C\u0926\u0932\u094B", "\u091C\u0917\u0939 \u092C\u0926\u0932",
      "\u0905\u0926\u0932\u093E \u092C\u0926\u0932\u0940", ""}},
    {"to the start move",
     {"sabse pehle le aao", "sabse aage le aao",
      "\u0938\u092C\u0938\u0947 \u092A\u0939\u0932\u0947 \u0932\u0947 \u0906\u0913",
      "\u0938\u092C\u0938\u0947 \u0906\u0917\u0947 \u0932\u0947 \u0906\u0913",
      "\u0936\u0941\u0930\u0942 \u092E\u0947\u0902 \u0932\u0947 \u0906\u0913", "", "", ""}},
    // After that is then ("म्यूट करो उसके बाद कैप्शन बनाओ").
    {"then",
     {"uske baad", "us ke baad", "\u0909\u0938\u0915\u0947 \u092C\u093E\u0926",
      "\u0909\u0938 \u0915\u0947 \u092C\u093E\u0926", "", "", "", ""}},
    // All around a thing, and one after another.
    {"around",
     {"charon or", "charo taraf", "charon taraf", "\u091A\u093E\u0930\u094B\u0902 \u0913\u0930",
      "\u091A\u093E\u0930\u094B\u0902 \u0924\u0930\u092B", "\u091A\u093E\u0930\u094B\u0902 \u0924\u0930\u092B\u093C",
      "", ""}},
    {"when it comes in",
     {"aate samay", "aate waqt", "\u0906\u0924\u0947 \u0938\u092E\u092F", "\u0906\u0924\u0947 \u0935\u0915\u094D\u0924",
      "\u0906\u0924\u0947 \u0935\u0915\u093C\u094D\u0924", "", "", ""}},
    {"word by word",
     {"ek ek shabd karke", "shabd dar shabd",
      "\u090F\u0915 \u090F\u0915 \u0936\u092C\u094D\u0926 \u0915\u0930\u0915\u0947",
      "\u090F\u0915 \u090F\u0915 \u0936\u092C\u094D\u0926",
      "\u0936\u092C\u094D\u0926 \u0926\u0930 \u0936\u092C\u094D\u0926", "", "", ""}},
    {"one by one",
     {"ek ek karke", "ek ek karkay", "\u090F\u0915 \u090F\u0915 \u0915\u0930\u0915\u0947",
      "\u090F\u0915-\u090F\u0915 \u0915\u0930\u0915\u0947", "", "", "", ""}},
    // Said of a thing, once more is again ("ye clip phir se lagao", "इसे एक बार और लगा दो").
    {"again",
     {"phir se", "fir se", "ek baar aur", "ek bar aur", "\u092B\u093F\u0930 \u0938\u0947",
      "\u090F\u0915 \u092C\u093E\u0930 \u0914\u0930", "\u090F\u0915 \u0914\u0930 \u092C\u093E\u0930", ""}},
    // Once, then again: "एक बार फिर (से)" is again as well.
    {"again",
     {"ek baar phir se", "ek baar phir", "ek bar phir se", "ek bar phir",
      "\u090F\u0915 \u092C\u093E\u0930 \u092B\u093F\u0930 \u0938\u0947",
      "\u090F\u0915 \u092C\u093E\u0930 \u092B\u093F\u0930", "", ""}},
    // The parts where it is quiet ("chup wale hisse") are the silences, where "chup karao" mutes.
    {"silence",
     {"chup wale", "chup wala", "chup wali", "\u091A\u0941\u092A \u0935\u093E\u0932\u0947",
      "\u091A\u0941\u092A \u0935\u093E\u0932\u093E", "\u091A\u0941\u092A \u0935\u093E\u0932\u0940", "", ""}},
    {"before", {"se pehle", "se pahle", "\u0938\u0947 \u092A\u0939\u0932\u0947", "", "", "", "", ""}},
    // Devanagari: the empty places, chroma key, an old look, coming in, done again or as before, every cut and
    // everywhere, an arrow mark, and loudly.
    {"gaps",
     {"\u0916\u093E\u0932\u0940 \u091C\u0917\u0939", "\u0916\u093E\u0932\u0940 \u091C\u0917\u0939\u0947\u0902",
      "\u0916\u093E\u0932\u0940 \u091C\u0917\u0939\u094B\u0902",
      "\u0916\u093E\u0932\u0940 \u0939\u093F\u0938\u094D\u0938\u0947",
      "\u0916\u093E\u0932\u0940 \u0939\u093F\u0938\u094D\u0938\u094B\u0902",
      "\u0916\u093E\u0932\u0940 \u092D\u093E\u0917", "\u0916\u093E\u0932\u0940 \u092A\u093E\u0930\u094D\u091F", ""}},
    {"chroma key", {"\u0915\u094D\u0930\u094B\u092E\u093E \u0915\u0940", "", "", "", "", "", "", ""}},
    {"vintage look",
     {"\u092A\u0941\u0930\u093E\u0928\u093E \u0932\u0941\u0915",
      "\u092A\u0941\u0930\u093E\u0928\u0940 \u0932\u0941\u0915",
      "\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u092E\u093E\u0928\u0947 \u0915\u093E \u0932\u0941\u0915",
      "\u092A\u0941\u0930\u093E\u0928\u093E \u0930\u0942\u092A", "", "", "", ""}},
    {"comes in",
     {"\u0939\u094B\u0915\u0930 \u0906\u090F\u0902", "\u0939\u094B\u0915\u0930 \u0906\u090F\u0901",
      "\u0939\u094B \u0915\u0930 \u0906\u090F\u0902", "\u0939\u094B \u0915\u0930 \u0906\u090F", "", "", "", ""}},
    {"redo",
     {"\u0926\u094B\u092C\u093E\u0930\u093E \u0915\u0930\u094B",
      "\u0926\u094B\u092C\u093E\u0930\u093E \u0915\u0930 \u0926\u094B",
      "\u0926\u094B\u092C\u093E\u0930\u093E \u0915\u0940\u091C\u093F\u090F",
      "\u0926\u0941\u092C\u093E\u0930\u093E \u0915\u0930\u094B", "", "", "", ""}},
    // Put back as it was ("वापस पहले वाला कर दो"): the one before is the state before, not the first clip.
    {"undo",
     {"\u0935\u093E\u092A\u0938 \u092A\u0939\u0932\u0947 \u0935\u093E\u0932\u093E",
      "\u0935\u093E\u092A\u0938 \u092A\u0939\u0932\u0947 \u0935\u093E\u0932\u0940",
      "\u0935\u093E\u092A\u0938 \u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E", "", "", "", "", ""}},
    {"undo",
     {"\u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E \u0915\u0930 \u0926\u094B",
      "\u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E \u0915\u0930\u094B",
      "\u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E \u0915\u0930 \u0926\u0940\u091C\u093F\u090F",
      "\u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E", "", "", "", ""}},
    {"every cut",
     {"\u0938\u092D\u0940 \u0915\u091F", "\u0938\u092C \u0915\u091F", "\u0938\u093E\u0930\u0947 \u0915\u091F",
      "\u0938\u092D\u0940 \u0915\u091F\u094D\u0938", "\u0938\u093E\u0930\u0947 \u0915\u091F\u094D\u0938", "", "", ""}},
    {"everywhere",
     {"\u0938\u092C \u091C\u0917\u0939", "\u0938\u092D\u0940 \u091C\u0917\u0939",
      "\u0939\u0930 \u091C\u0917\u0939 \u092A\u0930", "", "", "", "", ""}},
    {"arrow",
     {"\u0924\u0940\u0930 \u0915\u093E \u0928\u093F\u0936\u093E\u0928",
      "\u0924\u0940\u0930 \u0915\u0947 \u0928\u093F\u0936\u093E\u0928",
      "\u090F\u0930\u094B \u0915\u093E \u0928\u093F\u0936\u093E\u0928", "", "", "", "", ""}},
    {"louder", {"\u091C\u093C\u094B\u0930 \u0938\u0947", "\u091C\u094B\u0930 \u0938\u0947", "", "", "", "", "", ""}},
    // Devanagari: played quickly, without sound (the parts without it are the silences), capital letters,
    // gone out of sight, by the beat, two parts, taken out, slow-mo, and the video saved.
    {"play faster",
     {"\u091C\u0932\u094D\u0926\u0940 \u091A\u0932\u093E\u0913",
      "\u091C\u0932\u094D\u0926\u0940 \u091A\u0932\u093E \u0926\u094B",
      "\u091C\u0932\u094D\u0926\u0940 \u091A\u0932\u093E\u0907\u090F", "", "", "", "", ""}},
    {"silence",
     {"\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C\u093C \u0935\u093E\u0932\u0947",
      "\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C\u093C \u0935\u093E\u0932\u093E",
      "\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C \u0935\u093E\u0932\u0947", "", "", "", "", ""}},
    {"mute it",
     {"\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C\u093C \u0915\u0947",
      "\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C \u0915\u0947",
      "\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C\u093C", "", "", "", "", ""}},
    {"uppercase",
     {"\u092C\u0921\u093C\u0947 \u0905\u0915\u094D\u0937\u0930\u094B\u0902 \u092E\u0947\u0902",
      "\u092C\u0921\u093C\u0947 \u0905\u0915\u094D\u0937\u0930",
      "\u0915\u0948\u092A\u093F\u091F\u0932 \u0905\u0915\u094D\u0937\u0930\u094B\u0902 \u092E\u0947\u0902", "", "", "",
      "", ""}},
    {"fade out",
     {"\u0917\u093E\u092F\u092C \u0939\u094B \u091C\u093E\u090F", "\u0917\u093E\u092F\u092C \u0939\u094B", "", "", "",
      "", "", ""}},
    {"on", {"\u0915\u0947 \u0939\u093F\u0938\u093E\u092C \u0938\u0947", "", "", "", "", "", "", ""}},
    {"in two", {"\u0926\u094B \u092D\u093E\u0917", "", "", "", "", "", "", ""}},
    {"remove",
     {"\u092C\u093E\u0939\u0930 \u0928\u093F\u0915\u093E\u0932\u094B",
      "\u092C\u093E\u0939\u0930 \u0928\u093F\u0915\u093E\u0932 \u0926\u094B",
      "\u092C\u093E\u0939\u0930 \u0915\u0930 \u0926\u094B", "\u092C\u093E\u0939\u0930 \u0915\u0930\u094B", "", "", "",
      ""}},
    {"slow motion",
     {"\u0938\u094D\u0932\u094B \u092E\u094B", "\u0938\u094D\u0932\u094B-\u092E\u094B",
      "\u0938\u094D\u0932\u094B\u092E\u094B", "", "", "", "", ""}},
    {"export the video",
     {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u0947\u0935 \u0915\u0930\u094B",
      "\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u0947\u0935 \u0915\u0930 \u0926\u094B",
      "\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0938\u0947\u0935 \u0915\u0930\u094B",
      "\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0938\u0947\u0935 \u0915\u0930 \u0926\u094B", "", "", "",
      ""}},
    // Devanagari: fast forward, played the other way, a still picture, the very best, of old times.
    {"faster",
     {"\u092B\u093C\u093E\u0938\u094D\u091F \u092B\u0949\u0930\u0935\u0930\u094D\u0921",
      "\u092B\u093E\u0938\u094D\u091F \u092B\u0949\u0930\u0935\u0930\u094D\u0921",
      "\u092B\u093C\u093E\u0938\u094D\u091F \u092B\u093C\u0949\u0930\u0935\u0930\u094D\u0921", "", "", "", "", ""}},
    {"play it backwards",
     {"\u0909\u0932\u094D\u091F\u0940 \u0924\u0930\u092B \u091A\u0932\u093E\u0913",
      "\u0909\u0932\u094D\u091F\u0940 \u0924\u0930\u092B\u093C \u091A\u0932\u093E\u0913",
      "\u0909\u0932\u094D\u091F\u0940 \u0926\u093F\u0936\u093E \u092E\u0947\u0902 \u091A\u0932\u093E\u0913",
      "\u0909\u0932\u094D\u091F\u093E \u091A\u0932\u093E \u0926\u094B", "", "", "", ""}},
    {"freeze frame",
     {"\u0930\u0941\u0915\u0940 \u0939\u0941\u0908 \u0924\u0938\u094D\u0935\u0940\u0930",
      "\u0930\u0941\u0915\u0940 \u0939\u0941\u0908 \u092B\u094D\u0930\u0947\u092E",
      "\u0930\u0941\u0915\u093E \u0939\u0941\u0906 \u092B\u094D\u0930\u0947\u092E", "", "", "", "", ""}},
    {"best",
     {"\u0938\u092C\u0938\u0947 \u092C\u0922\u093C\u093F\u092F\u093E",
      "\u0938\u092C\u0938\u0947 \u092C\u0922\u093F\u092F\u093E", "", "", "", "", "", ""}},
    {"vintage",
     {"\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u093C\u092E\u093E\u0928\u0947 \u0935\u093E\u0932\u093E",
      "\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u092E\u093E\u0928\u0947 \u0935\u093E\u0932\u093E",
      "\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u093C\u092E\u093E\u0928\u0947 \u0915\u093E",
      "\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u093C\u092E\u093E\u0928\u0947", "", "", "", ""}},
    // Devanagari: a cut struck, dead air, the heart's beat.
    {"cut",
     {"\u0915\u091F \u092E\u093E\u0930\u094B", "\u0915\u091F \u092E\u093E\u0930 \u0926\u094B", "", "", "", "", "", ""}},
    {"silence", {"\u0921\u0947\u0921 \u090F\u092F\u0930", "", "", "", "", "", "", ""}},
    {"heartbeat",
     {"\u0926\u093F\u0932 \u0915\u0940 \u0927\u0921\u093C\u0915\u0928", "\u0927\u0921\u093C\u0915\u0928", "", "", "",
      "", "", ""}},
    // Devanagari: gone out with the helper in two words ("वाइप हो कर जाए").
    {"away",
     {"\u0939\u094B \u0915\u0930 \u091C\u093E\u090F", "\u0939\u094B \u0915\u0947 \u091C\u093E\u090F", "", "", "", "",
      "", ""}},
    // How a thing comes or goes said with the participle of doing it ("स्लाइड करते हुए आए", "ज़ूम होते हुए जाए").
    {"comes in",
     {"karte hue aaye", "hote hue aaye", "\u0915\u0930\u0924\u0947 \u0939\u0941\u090F \u0906\u090F",
      "\u0939\u094B\u0924\u0947 \u0939\u0941\u090F \u0906\u090F",
      "\u0915\u0930\u0924\u0947 \u0939\u0941\u090F \u0906\u090F\u0902",
      "\u0939\u094B\u0924\u0947 \u0939\u0941\u090F \u0906\u090F\u0902", "", ""}},
    {"away",
     {"karte hue jaye", "hote hue jaye", "\u0915\u0930\u0924\u0947 \u0939\u0941\u090F \u091C\u093E\u090F",
      "\u0939\u094B\u0924\u0947 \u0939\u0941\u090F \u091C\u093E\u090F", "", "", "", ""}},
    // Devanagari: done again, background music and colour correction in Hindi's own words.
    {"redo",
     {"\u092A\u0941\u0928\u0903 \u0915\u0930\u0947\u0902", "\u092A\u0941\u0928\u0903 \u0915\u0930\u094B",
      "\u092B\u093F\u0930 \u0938\u0947 \u0915\u0930\u0947\u0902", "", "", "", "", ""}},
    {"music",
     {"\u092A\u093E\u0930\u094D\u0936\u094D\u0935 \u0938\u0902\u0917\u0940\u0924", "", "", "", "", "", "", ""}},
    {"colour correction",
     {"\u0930\u0902\u0917 \u0938\u0941\u0927\u093E\u0930", "\u0930\u0902\u0917 \u0938\u0941\u0927\u093E\u0930\u094B",
      "", "", "", "", "", ""}},
    // Devanagari: a still frame, filler words and a short video in Hindi's own words.
    {"freeze frame",
     {"\u0938\u094D\u0925\u093F\u0930 \u092B\u094D\u0930\u0947\u092E",
      "\u0938\u094D\u0925\u093F\u0930 \u091A\u093F\u0924\u094D\u0930", "", "", "", "", "", ""}},
    {"fillers",
     {"\u092D\u0930\u093E\u0935 \u0936\u092C\u094D\u0926",
      "\u092D\u0930\u093E\u0935 \u0935\u093E\u0932\u0947 \u0936\u092C\u094D\u0926", "", "", "", "", "", ""}},
    {"short video", {"\u0932\u0918\u0941 \u0935\u0940\u0921\u093F\u092F\u094B", "", "", "", "", "", "", ""}},
    // Devanagari: background music (the music, which plays behind) and the beginning in Hindi's own words.
    {"at the start",
     {"\u0906\u0930\u0902\u092D \u092E\u0947\u0902", "\u092A\u094D\u0930\u093E\u0930\u0902\u092D \u092E\u0947\u0902",
      "\u0906\u0930\u092E\u094D\u092D \u092E\u0947\u0902", "", "", "", "", ""}},
    // Devanagari: every sound switched off is everything muted, not the chosen clip.
    {"mute everything",
     {"\u0938\u093E\u0930\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926",
      "\u0938\u093E\u0930\u0940 \u0906\u0935\u093E\u091C \u092C\u0902\u0926",
      "\u0938\u092C\u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926",
      "\u0938\u092C \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926", "", "", "", ""}},
    // Devanagari: the chosen clip, a camera shaking, what comes after here, a short made, a part left to stay
    // (kept), a round ring, and the whole video's sound switched off.
    {"selected",
     {"\u091A\u0941\u0928\u0940 \u0939\u0941\u0908", "\u091A\u0941\u0928\u093E \u0939\u0941\u0906",
      "\u091A\u0941\u0928\u0947 \u0939\u0941\u090F",
      "\u0938\u0947\u0932\u0947\u0915\u094D\u091F \u0915\u0940 \u0939\u0941\u0908",
      "\u0938\u093F\u0932\u0947\u0915\u094D\u091F \u0915\u0940 \u0939\u0941\u0908",
      "\u0938\u0947\u0932\u0947\u0915\u094D\u091F \u0915\u093F\u092F\u093E \u0939\u0941\u0906", "", ""}},
    {"camera shake",
     {"\u0915\u0948\u092E\u0930\u093E \u0939\u093F\u0932\u0928\u0947",
      "\u0915\u0948\u092E\u0930\u093E \u0939\u093F\u0932\u0924\u093E",
      "\u0915\u0948\u092E\u0930\u093E \u0939\u093F\u0932\u093E\u0928\u0947",
      "\u0915\u0948\u092E\u0930\u0947 \u0915\u0947 \u0939\u093F\u0932\u0928\u0947", "", "", "", ""}},
    {"after here",
     {"\u092F\u0939\u093E\u0901 \u0938\u0947 \u0906\u0917\u0947",
      "\u092F\u0939\u093E\u0902 \u0938\u0947 \u0906\u0917\u0947", "\u0907\u0938\u0915\u0947 \u0906\u0917\u0947",
      "\u0907\u0938\u0915\u0947 \u092C\u093E\u0926", "\u0907\u0927\u0930 \u0938\u0947 \u0906\u0917\u0947", "", "", ""}},
    {"make a short",
     {"\u0936\u0949\u0930\u094D\u091F \u092C\u0928\u093E\u0913",
      "\u0936\u0949\u0930\u094D\u091F \u092C\u0928\u093E \u0926\u094B",
      "\u0936\u0949\u0930\u094D\u091F\u094D\u0938 \u092C\u0928\u093E\u0913",
      "\u0936\u0949\u0930\u094D\u091F\u094D\u0938 \u092C\u0928\u093E \u0926\u094B",
      "\u0936\u0949\u0930\u094D\u091F \u0935\u0940\u0921\u093F\u092F\u094B \u092C\u0928\u093E\u0913",
      "\u0936\u0949\u0930\u094D\u091F \u0935\u0940\u0921\u093F\u092F\u094B \u092C\u0928\u093E \u0926\u094B", "", ""}},
    {"only keep",
     {"\u0930\u0939\u0928\u0947 \u0926\u094B", "\u0930\u0939\u0928\u0947 \u0926\u0940\u091C\u093F\u090F",
      "\u0930\u0939\u0928\u0947 \u0926\u0947\u0902", "", "", "", "", ""}},
    {"circle", {"\u0917\u094B\u0932 \u0918\u0947\u0930\u093E", "", "", "", "", "", "", ""}},
    {"mute everything",
     {"\u092A\u0942\u0930\u0947 \u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0906\u0935\u093E\u091C\u093C "
      "\u092C\u0902\u0926",
      "\u092A\u0942\u0930\u0947 \u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0906\u0935\u093E\u091C "
      "\u092C\u0902\u0926",
      "\u092A\u0942\u0930\u0940 \u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0906\u0935\u093E\u091C\u093C "
      "\u092C\u0902\u0926",
      "\u092A\u0942\u0930\u0940 \u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0906\u0935\u093E\u091C "
      "\u092C\u0902\u0926",
      "", "", "", ""}},
    // Devanagari: a picture without colour is black and white; half a minute is thirty seconds.
    {"black and white",
     {"\u092C\u093F\u0928\u093E \u0930\u0902\u0917 \u0915\u093E",
      "\u092C\u093F\u0928\u093E \u0930\u0902\u0917 \u0915\u0947",
      "\u092C\u093F\u0928\u093E \u0930\u0902\u0917 \u0915\u0940",
      "\u092C\u093F\u0928\u093E \u0915\u0932\u0930 \u0915\u093E",
      "\u092C\u093F\u0928\u093E \u0915\u0932\u0930 \u0915\u0947", "", "", ""}},
    {"30 seconds",
     {"\u0906\u0927\u093E \u092E\u093F\u0928\u091F", "\u0906\u0927\u0947 \u092E\u093F\u0928\u091F",
      "\u0906\u0927\u0940 \u092E\u093F\u0928\u091F", "", "", "", "", ""}},
    // Devanagari: two parts, a slip owned to ("गलती हो गई", which asks nothing), a zoom inwards or outwards.
    {"in two",
     {"\u0926\u094B \u092A\u093E\u0930\u094D\u091F", "\u0926\u094B \u092A\u093E\u0930\u094D\u091F\u094D\u0938",
      "\u0926\u094B \u092A\u093E\u0930\u094D\u091F \u092E\u0947\u0902",
      "\u0926\u094B \u092A\u093E\u0930\u094D\u091F\u094D\u0938 \u092E\u0947\u0902", "", "", "", ""}},
    {"",
     {"\u0917\u0932\u0924\u0940 \u0939\u094B \u0917\u0908", "\u0917\u0932\u0924\u0940 \u0939\u094B \u0917\u092F\u0940",
      "\u0917\u0932\u0924\u0940 \u0939\u094B \u0917\u092F\u093E", "", "", "", "", ""}},
    {"zoom in",
     {"\u0905\u0902\u0926\u0930 \u091C\u093C\u0942\u092E",
      "\u0905\u0902\u0926\u0930 \u0915\u0940 \u0913\u0930 \u091C\u093C\u0942\u092E",
      "\u0905\u0902\u0926\u0930 \u0915\u0940 \u0924\u0930\u092B \u091C\u093C\u0942\u092E",
      "\u0905\u0902\u0926\u0930 \u0915\u0940 \u0924\u0930\u092B\u093C \u091C\u093C\u0942\u092E", "", "", "", ""}},
    {"zoom out",
     {"\u092C\u093E\u0939\u0930 \u091C\u093C\u0942\u092E",
      "\u092C\u093E\u0939\u0930 \u0915\u0940 \u0913\u0930 \u091C\u093C\u0942\u092E",
      "\u092C\u093E\u0939\u0930 \u0915\u0940 \u0924\u0930\u092B \u091C\u093C\u0942\u092E",
      "\u092C\u093E\u0939\u0930 \u0915\u0940 \u0924\u0930\u092B\u093C \u091C\u093C\u0942\u092E", "", "", "", ""}},
    // Romanised Hindi: haste said of the asking ("jaldi se isko delete karo") is no speed of the clip.
    {"", {"jaldi se", "jldi se", "jaldi jaldi", "", "", "", "", ""}},
    // Romanised Hindi: two parts in the oblique plural, undone as it was before, and done by the beat.
    {"in two",
     {"do hisso me", "do hisso mein", "do hisso", "do parts me", "do part me", "do tukdo me", "do tukde me",
      "do tukdo"}},
    {"undo",
     {"wapas pehle jaisa", "pehle jaisa", "pehle jaise", "pehle jaisi", "jaisa tha waisa", "jaisa pehle tha",
      "wapas waisa", ""}},
    {"on", {"ke hisaab se", "ke hisab se", "ke hisaab say", "", "", "", "", ""}},
    // Romanised Hindi: turned upside down ("ulta ghuma do") is half a turn, not the mirror "ulta" alone is.
    {"rotate 180 degrees",
     {"ulta ghumao", "ulta ghuma", "ulti ghumao", "ulti ghuma", "ulta ghumaa", "ulta ghuma do", "ulta ghumado", ""}},
    // Romanised Hindi: a mute or a lock taken away is the sound or the track set free again.
    {"unmute", {"mute hata", "mute hatao", "mute hata do", "mute nikalo", "mute nikal do", "mute hatado", "", ""}},
    {"unlock",
     {"lock hata", "lock hatao", "lock hata do", "lock kholo", "lock khol do", "lock khol", "lock nikalo",
      "lock hatado"}},
    // Romanised Hindi: black and white without its "and", and a camera shaking.
    {"black and white", {"black white", "black n white", "blackwhite", "black & white", "", "", "", ""}},
    {"camera shake",
     {"camera hilne", "camera hilta", "camera hilna", "camera hilane", "camera shake wala", "", "", ""}},
    // Romanised Hindi: all the rest.
    {"rest", {"baaki sab kuch", "baaki sab", "baki sab", "baaki ka sab", "baaki ka", "baki ka", "", ""}},
    // Romanised Hindi: zoomed inwards or outwards.
    {"zoom in", {"andar zoom", "andar ki taraf zoom", "andar ki or zoom", "andar ki aur zoom", "", "", "", ""}},
    {"zoom out", {"bahar zoom", "bahar ki taraf zoom", "bahar ki or zoom", "bahar ki aur zoom", "", "", "", ""}},
    // Romanised Hindi: a little, said as "lightly".
    {"a bit", {"halka sa", "halki si", "halke se", "halka si", "hlka sa", "halki sa", "", ""}},
    // Devanagari: one's own voice is the voice laid over the video; everything behind is the background; half
    // transparent is half the opacity; what was just done, taken back; how a thing seems or sounds is the copula.
    {"voiceover",
     {"\u092E\u0947\u0930\u0940 \u0906\u0935\u093E\u091C\u093C", "\u092E\u0947\u0930\u0940 \u0906\u0935\u093E\u091C",
      "\u0905\u092A\u0928\u0940 \u0906\u0935\u093E\u091C\u093C", "\u0905\u092A\u0928\u0940 \u0906\u0935\u093E\u091C",
      "\u0939\u092E\u093E\u0930\u0940 \u0906\u0935\u093E\u091C\u093C",
      "\u0939\u092E\u093E\u0930\u0940 \u0906\u0935\u093E\u091C", "\u092E\u0947\u0930\u0940 \u0935\u0949\u092F\u0938",
      "\u092E\u0947\u0930\u0940 \u0935\u0949\u0907\u0938"}},
    {"background",
     {"\u092A\u0940\u091B\u0947 \u0915\u093E \u0938\u092C \u0915\u0941\u091B",
      "\u092A\u0940\u091B\u0947 \u0915\u093E \u0938\u092C",
      "\u092A\u0940\u091B\u0947 \u0915\u0940 \u0938\u092C \u091A\u0940\u091C\u093C\u0947\u0902",
      "\u092A\u0940\u091B\u0947 \u0915\u093E \u0938\u093E\u0930\u093E",
      "\u092A\u0940\u091B\u0947 \u0915\u0940 \u0939\u0930 \u091A\u0940\u091C\u093C",
      "\u092A\u0940\u091B\u0947 \u0938\u092C \u0915\u0941\u091B", "", ""}},
    {"opacity 50",
     {"\u0906\u0927\u093E \u091F\u094D\u0930\u093E\u0902\u0938\u092A\u0947\u0930\u0947\u0902\u091F",
      "\u0906\u0927\u0940 \u091F\u094D\u0930\u093E\u0902\u0938\u092A\u0947\u0930\u0947\u0902\u091F",
      "\u0906\u0927\u093E \u092A\u093E\u0930\u0926\u0930\u094D\u0936\u0940",
      "\u0906\u0927\u0940 \u092A\u093E\u0930\u0926\u0930\u094D\u0936\u0940", "", "", "", ""}},
    {"undo",
     {"\u091C\u094B \u0905\u092D\u0940 \u0915\u093F\u092F\u093E",
      "\u0905\u092D\u0940 \u091C\u094B \u0915\u093F\u092F\u093E",
      "\u091C\u094B \u092E\u0948\u0902\u0928\u0947 \u0905\u092D\u0940 \u0915\u093F\u092F\u093E",
      "\u092E\u0948\u0902\u0928\u0947 \u0905\u092D\u0940 \u091C\u094B \u0915\u093F\u092F\u093E",
      "\u0905\u092D\u0940 \u0935\u093E\u0932\u093E \u092C\u0926\u0932\u093E\u0935",
      "\u092A\u093F\u091B\u0932\u093E \u092C\u0926\u0932\u093E\u0935",
      "\u0906\u0916\u093F\u0930\u0940 \u092C\u0926\u0932\u093E\u0935",
      "\u0932\u093E\u0938\u094D\u091F \u092C\u0926\u0932\u093E\u0935"}},
    {"sparkle effect",
     {"\u091A\u092E\u0915 \u0935\u093E\u0932\u093E \u0907\u092B\u093C\u0947\u0915\u094D\u091F",
      "\u091A\u092E\u0915\u0928\u0947 \u0935\u093E\u0932\u093E \u0907\u092B\u093C\u0947\u0915\u094D\u091F",
      "\u091A\u092E\u0915 \u0935\u093E\u0932\u093E \u0907\u092B\u0947\u0915\u094D\u091F",
      "\u091A\u092E\u0915\u0928\u0947 \u0935\u093E\u0932\u093E \u0907\u092B\u0947\u0915\u094D\u091F",
      "\u091A\u092E\u0915 \u0907\u092B\u093C\u0947\u0915\u094D\u091F",
      "\u091A\u092E\u0915 \u0907\u092B\u0947\u0915\u094D\u091F", "", ""}},
    {"turn on",
     {"\u091A\u093E\u0932\u0942 \u0915\u0930\u094B", "\u091A\u093E\u0932\u0942 \u0915\u0930 \u0926\u094B",
      "\u091A\u093E\u0932\u0942 \u0915\u0940\u091C\u093F\u090F",
      "\u091A\u093E\u0932\u0942 \u0915\u0930 \u0926\u0940\u091C\u093F\u090F", "\u0911\u0928 \u0915\u0930\u094B",
      "\u0911\u0928 \u0915\u0930 \u0926\u094B", "", ""}},
    {"fade transition",
     {"\u092B\u0940\u0915\u093E \u0938\u0902\u0915\u094D\u0930\u092E\u0923",
      "\u092B\u0947\u0921 \u0938\u0902\u0915\u094D\u0930\u092E\u0923", "", "", "", "", "", ""}},
    {"freeze",
     {"\u091A\u093F\u0924\u094D\u0930 \u0938\u094D\u0925\u093F\u0930",
      "\u092B\u094D\u0930\u0947\u092E \u0938\u094D\u0925\u093F\u0930",
      "\u0924\u0938\u094D\u0935\u0940\u0930 \u0938\u094D\u0925\u093F\u0930", "", "", "", "", ""}},
    {"except",
     {"\u091B\u094B\u0921\u093C \u0915\u0930", "\u091B\u094B\u0921\u093C \u0915\u0947",
      "\u0915\u094B \u091B\u094B\u0921\u093C \u0915\u0930", "\u0915\u094B \u091B\u094B\u0921\u093C\u0915\u0947",
      "\u091B\u094B\u0921\u093C\u0915\u0947", "\u0915\u0947 \u0938\u093F\u0935\u093E",
      "\u0915\u0947 \u0938\u093F\u0935\u093E\u092F", ""}},
    {"",
     {"\u091A\u093E\u0939\u0924\u093E \u0939\u0942\u0901", "\u091A\u093E\u0939\u0924\u093E \u0939\u0942\u0902",
      "\u091A\u093E\u0939\u0924\u0940 \u0939\u0942\u0901", "\u091A\u093E\u0939\u0924\u0940 \u0939\u0942\u0902",
      "\u091A\u093E\u0939\u0924\u0947 \u0939\u0948\u0902",
      "\u092E\u0948\u0902 \u091A\u093E\u0939\u0924\u093E \u0939\u0942\u0901",
      "\u092E\u0948\u0902 \u091A\u093E\u0939\u0924\u0940 \u0939\u0942\u0901",
      "\u092E\u0948\u0902 \u091A\u093E\u0939\u0924\u093E \u0939\u0942\u0902"}},
    {"voice track",
     {"\u0935\u0949\u092F\u0938 \u091F\u094D\u0930\u0948\u0915",
      "\u0935\u0949\u0907\u0938 \u091F\u094D\u0930\u0948\u0915", "", "", "", "", "", ""}},
    {"\u0939\u0948",
     {"\u0932\u0917 \u0930\u0939\u093E \u0939\u0948", "\u0932\u0917 \u0930\u0939\u0940 \u0939\u0948",
      "\u0932\u0917\u0924\u093E \u0939\u0948", "\u0932\u0917\u0924\u0940 \u0939\u0948",
      "\u092C\u091C \u0930\u0939\u093E \u0939\u0948", "\u092C\u091C \u0930\u0939\u0940 \u0939\u0948",
      "\u0939\u094B \u0917\u092F\u093E \u0939\u0948", "\u0939\u094B \u0917\u0908 \u0939\u0948"}},
};

// Words that only a Hindi or Hinglish request holds: one of them (or a Devanagari letter) makes the
// request one to read here. "me" is left out: "give me a look" is English.
constexpr std::string_view hinglish_markers[] = {
    "kar",    "karo",    "kardo",  "krdo",   "kro",    "lagao",  "laga",  "aur",   "bhi",   "fir",    "phir",  "hatao",
    "hata",   "chahiye", "ko",     "ka",     "ki",     "ke",     "se",    "pe",    "par",   "pr",     "ye",    "yeh",
    "isko",   "ise",     "ulta",   "tez",    "dheere", "awaaz",  "daalo", "dalo",  "banao", "kaat",   "kaato", "likh",
    "bolo",   "tak",     "wali",   "wala",   "wale",   "pehli",  "pehla", "pehle", "dusri", "dusra",  "dusre", "doosri",
    "doosra", "doosre",  "teesri", "teesra", "teesre", "aakhri", "akhri", "bada",  "badi",  "chhota", "mein",  "nahi",
    "mat",    "dhai",    "dedh",   "saadhe", "roshni", "chamak", "likho"};
// Who did a deed, and why: no English word is spelled so.
constexpr std::string_view deed_markers[] = {"ne", "maine", "tumne", "kisne", "kyu", "kyun", "kyon"};

// Hindi words of the tables spelled as English words are.
constexpr std::string_view english_too[] = {"is", "band"};

std::string folded(std::string_view w) { return fold_text(w); }

// What is made of a table once a thread (its words folded, its phrases indexed), as every table is held against
// every word of a request: the table is found by where it lies and checked against its text, since one held in a
// function's frame may lie where another did; bounded as `fold_text` is.
template <class Made, class Make>
const Made& made_of_table(std::span<const std::string_view> table, Make make) {
    struct Kept {
        std::vector<std::string> text;
        Made made;
    };
    thread_local std::unordered_map<const std::string_view*, std::vector<Kept>> kept;
    thread_local std::size_t tables = 0;
    if (const auto at = kept.find(table.data()); at != kept.end())
        for (const Kept& k : at->second)
            if (std::ranges::equal(k.text, table)) return k.made;
    Made made = make(table);
    if (tables > 1024) {
        kept.clear();
        tables = 0;
    }
    ++tables;
    std::vector<Kept>& here = kept[table.data()];
    here.push_back({std::vector<std::string>(table.begin(), table.end()), std::move(made)});
    return here.back().made;
}

bool in(std::string_view word, std::span<const std::string_view> list) {
    // Most table words are written folded already (ASCII without capitals) and are compared as written; a table
    // with others has them folded once with it.
    const auto plain = [](std::string_view w) {
        return std::ranges::all_of(
            w, [](char c) { return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z'); });
    };
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].empty()) continue;
        if (!plain(list[k])) {
            const auto& folds =
                made_of_table<std::vector<std::string>>(list, [](std::span<const std::string_view> table) {
                    std::vector<std::string> out;
                    for (std::string_view w : table) out.push_back(w.empty() ? std::string() : folded(w));
                    return out;
                });
            return std::any_of(folds.begin() + static_cast<std::ptrdiff_t>(k), folds.end(),
                               [&](const std::string& f) { return !f.empty() && f == word; });
        }
        if (list[k] == word) return true;
    }
    return false;
}

bool is_seconds(std::string_view w) { return in(w, seconds_units); }
bool is_minutes(std::string_view w) { return in(w, minutes_units); }
bool is_unit(std::string_view w) { return is_seconds(w) || is_minutes(w); }

// Devanagari: the numbers up to a hundred said as words ("पचास", "पच्चीस"), which Hindi names each with a
// word of its own. One and two are left as words: "एक" is also the article and "दो" the verb's helper.
struct DevanagariNumber {
    int value;
    std::string_view word;
};
constexpr DevanagariNumber devanagari_numbers[] = {{3, "\u0924\u0940\u0928"},
                                                   {4, "\u091A\u093E\u0930"},
                                                   {5, "\u092A\u093E\u0901\u091A"},
                                                   {5, "\u092A\u093E\u0902\u091A"},
                                                   {6, "\u091B\u0939"},
                                                   {6, "\u091B\u0903"},
                                                   {6, "\u091B\u0947"},
                                                   {7, "\u0938\u093E\u0924"},
                                                   {8, "\u0906\u0920"},
                                                   {9, "\u0928\u094C"},
                                                   {10, "\u0926\u0938"},
                                                   {11, "\u0917\u094D\u092F\u093E\u0930\u0939"},
                                                   {12, "\u092C\u093E\u0930\u0939"},
                                                   {13, "\u0924\u0947\u0930\u0939"},
                                                   {14, "\u091A\u094C\u0926\u0939"},
                                                   {15, "\u092A\u0902\u0926\u094D\u0930\u0939"},
                                                   {15, "\u092A\u0928\u094D\u0926\u094D\u0930\u0939"},
                                                   {16, "\u0938\u094B\u0932\u0939"},
                                                   {17, "\u0938\u0924\u094D\u0930\u0939"},
                                                   {18, "\u0905\u0920\u093E\u0930\u0939"},
                                                   {19, "\u0909\u0928\u094D\u0928\u0940\u0938"},
                                                   {20, "\u092C\u0940\u0938"},
                                                   {21, "\u0907\u0915\u094D\u0915\u0940\u0938"},
                                                   {22, "\u092C\u093E\u0908\u0938"},
                                                   {23, "\u0924\u0947\u0908\u0938"},
                                                   {24, "\u091A\u094C\u092C\u0940\u0938"},
                                                   {25, "\u092A\u091A\u094D\u091A\u0940\u0938"},
                                                   {26, "\u091B\u092C\u094D\u092C\u0940\u0938"},
                                                   {27, "\u0938\u0924\u094D\u0924\u093E\u0908\u0938"},
                                                   {28, "\u0905\u091F\u094D\u0920\u093E\u0908\u0938"},
                                                   {29, "\u0909\u0928\u0924\u0940\u0938"},
                                                   {30, "\u0924\u0940\u0938"},
                                                   {31, "\u0907\u0915\u0924\u0940\u0938"},
                                                   {32, "\u092C\u0924\u094D\u0924\u0940\u0938"},
                                                   {33, "\u0924\u0948\u0902\u0924\u0940\u0938"},
                                                   {34, "\u091A\u094C\u0902\u0924\u0940\u0938"},
                                                   {35, "\u092A\u0948\u0902\u0924\u0940\u0938"},
                                                   {36, "\u091B\u0924\u094D\u0924\u0940\u0938"},
                                                   {37, "\u0938\u0948\u0902\u0924\u0940\u0938"},
                                                   {38, "\u0905\u0921\u093C\u0924\u0940\u0938"},
                                                   {39, "\u0909\u0928\u0924\u093E\u0932\u0940\u0938"},
                                                   {40, "\u091A\u093E\u0932\u0940\u0938"},
                                                   {41, "\u0907\u0915\u0924\u093E\u0932\u0940\u0938"},
                                                   {42, "\u092C\u092F\u093E\u0932\u0940\u0938"},
                                                   {43, "\u0924\u0948\u0902\u0924\u093E\u0932\u0940\u0938"},
                                                   {44, "\u091A\u0935\u093E\u0932\u0940\u0938"},
                                                   {45, "\u092A\u0948\u0902\u0924\u093E\u0932\u0940\u0938"},
                                                   {46, "\u091B\u093F\u092F\u093E\u0932\u0940\u0938"},
                                                   {47, "\u0938\u0948\u0902\u0924\u093E\u0932\u0940\u0938"},
                                                   {48, "\u0905\u0921\u093C\u0924\u093E\u0932\u0940\u0938"},
                                                   {49, "\u0909\u0928\u091A\u093E\u0938"},
                                                   {50, "\u092A\u091A\u093E\u0938"},
                                                   {51, "\u0907\u0915\u094D\u092F\u093E\u0935\u0928"},
                                                   {52, "\u092C\u093E\u0935\u0928"},
                                                   {53, "\u0924\u093F\u0930\u0947\u092A\u0928"},
                                                   {54, "\u091A\u094C\u0935\u0928"},
                                                   {55, "\u092A\u091A\u092A\u0928"},
                                                   {56, "\u091B\u092A\u094D\u092A\u0928"},
                                                   {57, "\u0938\u0924\u094D\u0924\u093E\u0935\u0928"},
                                                   {58, "\u0905\u091F\u094D\u0920\u093E\u0935\u0928"},
                                                   {59, "\u0909\u0928\u0938\u0920"},
                                                   {60, "\u0938\u093E\u0920"},
                                                   {61, "\u0907\u0915\u0938\u0920"},
                                                   {62, "\u092C\u093E\u0938\u0920"},
                                                   {63, "\u0924\u093F\u0930\u0938\u0920"},
                                                   {64, "\u091A\u094C\u0902\u0938\u0920"},
                                                   {65, "\u092A\u0948\u0902\u0938\u0920"},
                                                   {66, "\u091B\u093F\u092F\u093E\u0938\u0920"},
                                                   {67, "\u0938\u0921\u093C\u0938\u0920"},
                                                   {68, "\u0905\u0921\u093C\u0938\u0920"},
                                                   {69, "\u0909\u0928\u0939\u0924\u094D\u0924\u0930"},
                                                   {70, "\u0938\u0924\u094D\u0924\u0930"},
                                                   {71, "\u0907\u0915\u0939\u0924\u094D\u0924\u0930"},
                                                   {72, "\u092C\u0939\u0924\u094D\u0924\u0930"},
                                                   {73, "\u0924\u093F\u0939\u0924\u094D\u0924\u0930"},
                                                   {74, "\u091A\u094C\u0939\u0924\u094D\u0924\u0930"},
                                                   {75, "\u092A\u091A\u0939\u0924\u094D\u0924\u0930"},
                                                   {76, "\u091B\u093F\u0939\u0924\u094D\u0924\u0930"},
                                                   {77, "\u0938\u0924\u0939\u0924\u094D\u0924\u0930"},
                                                   {78, "\u0905\u0920\u0939\u0924\u094D\u0924\u0930"},
                                                   {79, "\u0909\u0928\u094D\u092F\u093E\u0938\u0940"},
                                                   {80, "\u0905\u0938\u094D\u0938\u0940"},
                                                   {81, "\u0907\u0915\u094D\u092F\u093E\u0938\u0940"},
                                                   {82, "\u092C\u092F\u093E\u0938\u0940"},
                                                   {83, "\u0924\u093F\u0930\u093E\u0938\u0940"},
                                                   {84, "\u091A\u094C\u0930\u093E\u0938\u0940"},
                                                   {85, "\u092A\u091A\u093E\u0938\u0940"},
                                                   {86, "\u091B\u093F\u092F\u093E\u0938\u0940"},
                                                   {87, "\u0938\u0924\u094D\u0924\u093E\u0938\u0940"},
                                                   {88, "\u0905\u091F\u094D\u0920\u093E\u0938\u0940"},
                                                   {89, "\u0928\u0935\u093E\u0938\u0940"},
                                                   {90, "\u0928\u092C\u094D\u092C\u0947"},
                                                   {91, "\u0907\u0915\u094D\u092F\u093E\u0928\u0935\u0947"},
                                                   {92, "\u092C\u093E\u0928\u0935\u0947"},
                                                   {93, "\u0924\u093F\u0930\u093E\u0928\u0935\u0947"},
                                                   {94, "\u091A\u094C\u0930\u093E\u0928\u0935\u0947"},
                                                   {95, "\u092A\u091A\u093E\u0928\u0935\u0947"},
                                                   {96, "\u091B\u093F\u092F\u093E\u0928\u0935\u0947"},
                                                   {97, "\u0938\u0924\u094D\u0924\u093E\u0928\u0935\u0947"},
                                                   {98, "\u0905\u091F\u094D\u0920\u093E\u0928\u0935\u0947"},
                                                   {99, "\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947"},
                                                   {100, "\u0938\u094C"}};
// Romanised Hindi: the same from eleven ("bees se tees second", "pachas percent"), in their usual spellings; the
// ones to ten stay words ("do" is also the helper, "ek" the article), and a spelling that is another word is left out
// ("bara" big, "tera" yours, "saath" with).
constexpr DevanagariNumber romanised_numbers[] = {
    {11, "gyarah"},   {11, "gyaarah"},  {12, "barah"},    {12, "baarah"},  {13, "terah"},    {14, "chaudah"},
    {14, "chodah"},   {15, "pandrah"},  {15, "pandra"},   {16, "solah"},   {17, "satrah"},   {18, "atharah"},
    {18, "attharah"}, {19, "unnis"},    {19, "unees"},    {20, "bees"},    {21, "ikkis"},    {21, "ikees"},
    {22, "bais"},     {22, "baees"},    {23, "teis"},     {24, "chaubis"}, {24, "chaubees"}, {25, "pachis"},
    {25, "pachees"},  {25, "pachchis"}, {26, "chhabbis"}, {27, "sattais"}, {28, "atthais"},  {29, "untees"},
    {30, "tees"},     {35, "paintis"},  {35, "paintees"}, {40, "chalis"},  {40, "chaalis"},  {45, "paintalis"},
    {50, "pachas"},   {50, "pachaas"},  {70, "sattar"},   {80, "assi"},    {90, "nabbe"},    {100, "sau"}};
// Nought, in Hindi's word and in the English one Hinglish borrows ("volume zero karo").
constexpr DevanagariNumber romanised_noughts[] = {{0, "shunya"}, {0, "shoonya"}, {0, "zero"}};

// The endings that make a number its ordinal in Devanagari ("5वीं", "पंद्रहवें").
constexpr std::string_view ordinal_endings[] = {"\u0935\u0947\u0902", "\u0935\u0940\u0902", "\u0935\u093E\u0901",
                                                "\u0935\u093E\u0902", "\u0935\u0940"};

std::string ascii_digits(std::string_view word) {
    std::string out;
    for (char32_t c : base::decode_utf8(word)) {
        if (c >= 0x966 && c <= 0x96F) out += static_cast<char>('0' + (c - 0x966));
        else base::append_utf8(out, c);
    }
    static const std::unordered_map<std::string, int> numbers = [] {
        std::unordered_map<std::string, int> by_word;
        for (const DevanagariNumber& n : devanagari_numbers) by_word.emplace(folded(n.word), n.value);
        for (const DevanagariNumber& n : romanised_numbers) by_word.emplace(folded(n.word), n.value);
        for (const DevanagariNumber& n : romanised_noughts) by_word.emplace(folded(n.word), n.value);
        return by_word;
    }();
    // A number said as its ordinal ("12वें सेकंड पर", "5वीं") is the number, as is a number word said so ("पंद्रहवें",
    // "पच्चीसवें").
    if (const auto found = numbers.find(folded(out)); found != numbers.end()) return std::to_string(found->second);
    for (std::string_view ending : ordinal_endings)
        if (out.ends_with(ending))
            if (const auto found = numbers.find(folded(std::string_view(out).substr(0, out.size() - ending.size())));
                found != numbers.end())
                return std::to_string(found->second);
    // "4के" is 4K, the export's size.
    if (out.size() > 6 && out.ends_with("\u0915\u0947") && out.find_first_not_of("0123456789") == out.size() - 6)
        return out.substr(0, out.size() - 6) + "k";
    const std::size_t digits = out.find_first_not_of("0123456789");
    if (digits != 0 && digits != std::string::npos && in(std::string_view(out).substr(digits), ordinal_endings))
        out.resize(digits);
    return out;
}

// The value of a number word of any of the three languages (the tables' numbers, not digits).
std::optional<double> spelled_number(std::string_view w) {
    for (const request_words::NumberWord& n : request_words::numbers) {
        const std::string_view english[] = {n.english};
        if (in(w, english) || in(w, n.hinglish) || in(w, n.devanagari)) return n.value;
    }
    return std::nullopt;
}

// Number words are read as numbers before a unit ("do second", "ढाई सेकंड") and as a count next to
// a clip noun ("clip do", "teen number clip"): alone, "do" is a verb and "ek" an article.
std::optional<double> number_before_unit(const Tokens& t, std::size_t i) {
    if (i + 1 >= t.size() || !is_unit(t[i + 1])) return std::nullopt;
    if (const auto v = number_word_value(t[i])) return v;
    return spelled_number(t[i]);
}

// The time a number before its unit says, in seconds, and how many tokens it takes: minutes are read as their
// seconds, which the readers take, and "1 minute 10 second" is one time.
std::optional<std::pair<double, std::size_t>> time_in_seconds(const Tokens& t, std::size_t i) {
    const auto n = number_before_unit(t, i);
    if (!n) return std::nullopt;
    if (!is_minutes(t[i + 1])) return std::pair{*n, std::size_t{2}};
    if (const auto more = number_before_unit(t, i + 2); more && is_seconds(t[i + 3]))
        return std::pair{*n * 60 + *more, std::size_t{4}};
    return std::pair{*n * 60, std::size_t{2}};
}

// "sava do guna", "saadhe teen guna": a count with Hindi's fraction before "guna" (times) is that count, in digits.
Tokens with_fractions_of_times_read(Tokens t) {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!in(t[i + 2], times_words)) continue;
        const auto n = number_word_value(t[i + 1]) ? number_word_value(t[i + 1]) : spelled_number(t[i + 1]);
        for (const Fraction& f : fractions)
            if (n && in(t[i], f.words)) {
                t[i + 1] = format_step_number(*n + f.added);
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    return t;
}

// The place of a time ("12 सेकंड वाली जगह पर", "10 सेकंड वाले पॉइंट पर") is the time itself.
Tokens with_times_said_otherwise_read(Tokens t) {
    constexpr std::string_view of_words[] = {"\u0935\u093E\u0932\u0940", "\u0935\u093E\u0932\u0947",
                                             "\u0935\u093E\u0932\u093E", "\u0915\u0940", "\u0915\u0947"};
    constexpr std::string_view places[] = {"\u091C\u0917\u0939", "\u092A\u0949\u0907\u0902\u091F",
                                           "\u092A\u094B\u091C\u0940\u0936\u0928", "\u092A\u0932"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if (is_unit(t[i]) && in(t[i + 1], of_words) && in(t[i + 2], places))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    return t;
}

// "तिगुनी तेज़", "चौगुना बड़ा", "दुगुनी रफ़्तार": Hindi makes a multiple by putting the number's short stem before
// "गुना" in one word, in many spellings (with or without the "उ" of "गुना", with its endings of agreement). Doubled
// and tripled are the tables' "double" and "triple"; a greater one is that many times, as "चार गुना" is.
Tokens with_multiples_read(Tokens t) {
    constexpr std::pair<std::string_view, std::string_view> stems[] = {
        {"\u0926\u0941", "2"},
        {"\u0926\u094B", "2"},
        {"\u0924\u093F", "3"},
        {"\u091A\u094C", "4"},
        {"\u092A\u0901\u091A", "5"},
        {"\u092A\u0902\u091A", "5"},
        {"\u092A\u093E\u0901\u091A", "5"},
        {"\u0926\u0938", "10"},
        // The same in Latin letters: "tiguna", "chauguni".
        {"du", "2"},
        {"do", "2"},
        {"ti", "3"},
        {"chau", "4"},
        {"panch", "5"},
        {"pach", "5"}};
    constexpr std::string_view multiples[] = {"\u0917\u0941\u0928\u093E",
                                              "\u0917\u0941\u0928\u0940",
                                              "\u0917\u0941\u0928\u0947",
                                              "\u0917\u0928\u093E",
                                              "\u0917\u0928\u0940",
                                              "\u0917\u0928\u0947",
                                              "\u0917\u0941\u0923\u093E",
                                              "\u0917\u0941\u0923\u0940",
                                              "\u0917\u0941\u0923\u0947",
                                              "guna",
                                              "guni",
                                              "gune",
                                              "gna",
                                              "gni",
                                              "gne"};
    for (std::size_t i = 0; i < t.size(); ++i)
        for (const auto& [stem, n] : stems)
            if (t[i].starts_with(stem) && in(std::string_view(t[i]).substr(stem.size()), multiples)) {
                t[i] = n == "2" ? "double" : n == "3" ? "triple" : n;
                if (n != "2" && n != "3")
                    t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, "\u0917\u0941\u0928\u093E");
                break;
            }
    return t;
}

std::optional<double> clip_count(const Tokens& t, std::size_t i) {
    const bool after_noun =
        i > 0 && (in(t[i - 1], request_words::clip_nouns) ||
                  (in(t[i - 1], request_words::number_nouns) && i > 1 && in(t[i - 2], request_words::clip_nouns)));
    const bool before_noun =
        i + 2 < t.size() && in(t[i + 1], request_words::number_nouns) && in(t[i + 2], request_words::clip_nouns);
    if (!after_noun && !before_noun) return std::nullopt;
    const auto n = spelled_number(t[i]);
    if (!n || *n != std::floor(*n)) return std::nullopt;
    return n;
}

// English, as typed or as the tables read a word or phrase ("style do", "blur kar do").
bool latin_word(std::string_view w) {
    return !w.empty() && std::ranges::all_of(w, [](char c) { return (c >= 'a' && c <= 'z') || c == ' '; });
}

// A Hindi word as its stem, the way people spell it apart: the endings of a verb's moods and an
// adjective's agreement taken off ("हटाइए", "हटाना" and "हटाओ" are "हट"; "dheemi" and "dheema"
// "dhim"), and the spellings that differ folded away (a nukta or none, a long or a short vowel, a
// candrabindu or an anusvara; "aa"/"a", "ee"/"i", "w"/"v", "z"/"j" and a schwa written or dropped, as
// in "htao", "lgao", "bdhao"). Too short a stem is kept whole, since a one-letter stem says nothing;
// a Latin word with no Hindi ending has no key (empty).
// An English word ends in a consonant or a silent "e" ("his", "line", "range"), which no Hindi verb or
// adjective of the tables takes as its ending: such a Latin word is only ever its own spelling.
constexpr std::string_view latin_endings[] = {"iyein", "yein", "iyen", "iye", "ein", "yen", "ye",
                                              "ie",    "na",   "ni",   "o",   "a",   "i"};

bool latin_ending(std::string_view w) {
    return std::ranges::any_of(latin_endings, [&](std::string_view e) { return w.ends_with(e); });
}

// A Devanagari word with its nukta dropped ("आख़िर" as "आखिर"), which people write or leave out.
std::string without_nukta(std::string_view w) {
    static constexpr char32_t without_dot[] = {0x915, 0x916, 0x917, 0x91C, 0x921, 0x922, 0x92B, 0x92F};
    std::string out;
    for (char32_t c : base::decode_utf8(w))
        if (c != 0x93C) base::append_utf8(out, c >= 0x958 && c <= 0x95F ? without_dot[c - 0x958] : c);
    return out;
}

std::string spelling_key(std::string_view w) {
    const std::u32string text = base::decode_utf8(w);
    const bool devanagari = std::ranges::any_of(text, [](char32_t c) { return c >= 0x900 && c <= 0x97F; });
    std::u32string k;
    if (devanagari) {
        // The nukta, written apart or as one character with its letter ("ख़"), is dropped. "ै" and "े", "ौ" and "ो",
        // are written for each other, as the sounds are near ("चोथी", "ऐंड").
        for (char32_t c : base::decode_utf8(without_nukta(w))) {
            k += c == 0x901   ? 0x902
                 : c == 0x940 ? 0x93F
                 : c == 0x942 ? 0x941
                 : c == 0x908 ? 0x907
                 : c == 0x90A ? 0x909
                 : c == 0x948 ? 0x947
                 : c == 0x94C ? 0x94B
                 : c == 0x910 ? 0x90F
                 : c == 0x914 ? 0x913
                              : c;
        }
        // The glide people write or leave out after a vowel ("दायें", "दाएं"; "लिये", "लिए"): "ये" is "ए" and "यि" is
        // "इ" inside a word, but after a virama ("ज़्यादा") "य" is a letter of its own.
        for (std::size_t i = 1; i + 1 < k.size(); ++i)
            if (k[i] == 0x92F && k[i - 1] != 0x94D && (k[i + 1] == 0x947 || k[i + 1] == 0x93F))
                k.replace(i, 2, 1, k[i + 1] == 0x947 ? U'\u090F' : U'\u0907');
        // English's "ai" before a consonant is written "ाइ" or "ाय" ("टाइटल", "टायटल"): "य" with no vowel of its
        // own after "ा" is "इ".
        for (std::size_t i = 1; i + 1 < k.size(); ++i)
            if (k[i] == 0x92F && k[i - 1] == 0x93E && k[i + 1] >= 0x915 && k[i + 1] <= 0x939) k[i] = U'\u0907';
        // Longest first; ी and ू are already folded to their short vowels.
        // "्स" is the English plural written on an English word ("क्लिप्स").
        static const std::u32string endings[] = {U"\u094D\u0938", U"\u093F\u092F\u0947\u0902",
                                                 U"\u093F\u090F", U"\u093F\u092F\u0947",
                                                 U"\u0907\u090F", U"\u0907\u092F\u0947",
                                                 U"\u090F\u0902", U"\u094B\u0902",
                                                 U"\u0928\u093E", U"\u0928\u0947",
                                                 U"\u0928\u093F", U"\u0947\u0902",
                                                 U"\u090F",       U"\u0913",
                                                 U"\u094B",       U"\u093E",
                                                 U"\u093F",       U"\u0947"};
        for (int round = 0; round < 2; ++round) {
            const auto found = std::ranges::find_if(
                endings, [&](const std::u32string& e) { return k.size() >= e.size() + 2 && k.ends_with(e); });
            if (found == std::end(endings)) break;
            k.resize(k.size() - found->size());
        }
        // An English word's last short vowel is written "ि" or left out ("टाइटिल", "टाइटल"; "कलिप", "क्लिप").
        if (const std::size_t n = k.size(); n >= 4 && k[n - 2] == 0x93F && k[n - 1] >= 0x915 && k[n - 1] <= 0x939)
            k.erase(n - 2, 1);
        // A nasal with a virama before a consonant is the anusvara, which people write for it ("लम्बा", "लंबा").
        for (std::size_t i = 0; i + 2 < k.size(); ++i)
            if ((k[i] == 0x919 || k[i] == 0x91E || k[i] == 0x923 || k[i] == 0x928 || k[i] == 0x92E) &&
                k[i + 1] == 0x94D && k[i + 2] >= 0x915 && k[i + 2] <= 0x939)
                k.replace(i, 2, 1, U'\u0902');
        // So is "न" with no vowel of its own before a consonant, as English's "n" is written ("अनडू", "अंडू").
        for (std::size_t i = 1; i + 1 < k.size(); ++i)
            if (k[i] == 0x928 && k[i + 1] >= 0x915 && k[i + 1] <= 0x939) k[i] = U'\u0902';
        // The virama between two consonants, which people write or drop ("उल्टा", "उलटा"), as the schwa is in
        // Latin letters.
        std::erase(k, U'\u094D');
        std::string out;
        for (char32_t c : k) base::append_utf8(out, c);
        return out;
    }
    std::string t;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string_view rest = w.substr(i);
        char c = w[i];
        if (rest.starts_with("chh")) {
            t += "ch";
            i += 2;
            continue;
        }
        if (rest.starts_with("ph")) {
            t += 'f';
            ++i;
            continue;
        }
        // The flapped ड़ and ढ़ between vowels are written "d"/"dh" or "r"/"rh" ("thoda", "thora"; "badhao",
        // "barhao"), so they are one sound here.
        const auto vowel = [](char x) { return std::string_view("aeiou").find(x) != std::string_view::npos; };
        if (c == 'r' && !t.empty() && vowel(t.back()) && i + 1 < w.size() &&
            (vowel(w[i + 1]) || (w[i + 1] == 'h' && i + 2 < w.size() && vowel(w[i + 2]))))
            c = 'd';
        if (rest.starts_with("ee")) c = 'i', ++i;
        else if (rest.starts_with("oo")) c = 'u', ++i;
        else if (c == 'w') c = 'v';
        else if (c == 'z') c = 'j';
        if (!t.empty() && t.back() == c) continue;  // "aa", a doubled consonant
        t += c;
    }
    for (int round = 0; round < 2 && latin_ending(w); ++round) {
        const auto found = std::ranges::find_if(
            latin_endings, [&](std::string_view e) { return t.size() >= e.size() + 2 && t.ends_with(e); });
        if (found == std::end(latin_endings)) break;
        t.resize(t.size() - found->size());
    }
    // The schwa between two consonants, which people write or drop ("hatao", "htao").
    const auto consonant = [](char c) {
        return c >= 'a' && c <= 'z' && std::string_view("aeiou").find(c) == std::string_view::npos;
    };
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!(t[i] == 'a' && i > 0 && i + 1 < t.size() && consonant(t[i - 1]) && consonant(t[i + 1]))) out += t[i];
    return out;
}

// The key a word is looked up by: a Latin word with no Hindi ending is kept apart from the stems, so
// "his" is not "hissa" with its ending taken off.
std::string stem_of(std::string_view w) {
    // Phrases compare their words by stem again and again for every request: each word is worked out
    // once a thread, and the memory stays bounded by starting over past a size no request reaches.
    thread_local std::unordered_map<std::string, std::string> stems;
    if (const auto it = stems.find(std::string(w)); it != stems.end()) return it->second;
    if (stems.size() > 8192) stems.clear();
    const std::string key = spelling_key(w);
    return stems.emplace(std::string(w), latin_word(w) && !latin_ending(w) ? "=" + key : key).first->second;
}

// A table's phrase folded and cut into its words, with each word's stem.
struct PhraseWords {
    std::vector<std::string> words, stems;
};

// Phrases cut once, with the places of those that start with each word and each stem: every table is tried at
// every word of a request, so a word is held only against the phrases it can start. The phrases are kept in groups
// (a table, or each row's phrases of `phrases`): the first of a group to match is the group's, and one of no words
// ends its group with none.
struct PhraseIndex {
    std::vector<PhraseWords> cut;
    std::vector<std::size_t> group;
    std::vector<bool> listed;  // a phrase written, not a table's empty place
    std::unordered_map<std::string, std::vector<std::size_t>, detail::JsonKeyHash, std::equal_to<>> by_word, by_stem;
    std::vector<std::size_t> wordless;
};

// Off only for the benchmark's reference: every phrase tried in turn, which reads alike.
std::atomic<bool> phrase_index_on = true;

PhraseIndex index_phrases(std::span<const std::string_view> phrases, std::span<const std::size_t> groups) {
    PhraseIndex x;
    x.cut.resize(phrases.size());
    x.group.assign(groups.begin(), groups.end());
    x.listed.resize(phrases.size());
    for (std::size_t p = 0; p < phrases.size(); ++p) {
        if (phrases[p].empty()) continue;
        x.listed[p] = true;
        PhraseWords& cut = x.cut[p];
        const std::string f = folded(phrases[p]);
        for (std::string_view w : base::split_white_space(f)) {
            cut.words.emplace_back(w);
            cut.stems.push_back(stem_of(w));
        }
        if (cut.words.empty()) {
            x.wordless.push_back(p);
            continue;
        }
        x.by_word[cut.words[0]].push_back(p);
        // A word of the phrase in another of its forms ("ulta chalaiye") is that word.
        if (cut.words[0].size() > 2) x.by_stem[cut.stems[0]].push_back(p);
    }
    return x;
}

struct PhraseMatch {
    std::size_t phrase = 0;  // its place among the indexed phrases
    std::size_t length = 0;  // the tokens it covers
};

// The first phrase of the index to cover the tokens from `i` on, of the first group that has one.
std::optional<PhraseMatch> first_match(const PhraseIndex& x, const Tokens& t, std::size_t i) {
    if (i >= t.size()) return std::nullopt;
    std::optional<std::string> first_stem;
    const auto token_stem = [&](std::size_t k) {
        if (k > 0) return stem_of(t[i + k]);
        if (!first_stem) first_stem = stem_of(t[i]);
        return *first_stem;
    };
    const auto covers = [&](std::size_t p) {
        const PhraseWords& cut = x.cut[p];
        if (i + cut.words.size() > t.size()) return false;
        for (std::size_t k = 0; k < cut.words.size(); ++k)
            if (!(t[i + k] == cut.words[k] || (cut.words[k].size() > 2 && token_stem(k) == cut.stems[k]))) return false;
        return true;
    };
    std::optional<std::size_t> ended;
    const auto take = [&](std::size_t p) -> std::optional<PhraseMatch> {
        if (!x.listed[p] || ended == x.group[p] || !covers(p)) return std::nullopt;
        if (x.cut[p].words.empty()) {
            ended = x.group[p];
            return std::nullopt;
        }
        return PhraseMatch{p, x.cut[p].words.size()};
    };
    if (!phrase_index_on.load(std::memory_order_relaxed)) {
        for (std::size_t p = 0; p < x.cut.size(); ++p)
            if (std::optional<PhraseMatch> m = take(p)) return m;
        return std::nullopt;
    }
    // The phrases the token can start, in their order: those of its word, of its stem, and those of no words.
    static const std::vector<std::size_t> none;
    const auto places = [](const auto& map, std::string_view key) -> const std::vector<std::size_t>& {
        const auto found = map.find(key);
        return found == map.end() ? none : found->second;
    };
    const std::array<const std::vector<std::size_t>*, 3> lists = {
        &places(x.by_word, t[i]), x.by_stem.empty() ? &none : &places(x.by_stem, token_stem(0)), &x.wordless};
    std::array<std::size_t, 3> at{};
    for (;;) {
        std::size_t next = x.cut.size();
        for (std::size_t l = 0; l < lists.size(); ++l)
            if (at[l] < lists[l]->size()) next = std::min(next, (*lists[l])[at[l]]);
        if (next == x.cut.size()) return std::nullopt;
        for (std::size_t l = 0; l < lists.size(); ++l)
            if (at[l] < lists[l]->size() && (*lists[l])[at[l]] == next) ++at[l];
        if (std::optional<PhraseMatch> m = take(next)) return m;
    }
}

// How many tokens from `i` on one of the phrases covers (0: none of them starts there).
std::size_t matched_length(const Tokens& t, std::size_t i, std::span<const std::string_view> phrases) {
    const PhraseIndex& index = made_of_table<PhraseIndex>(phrases, [](std::span<const std::string_view> table) {
        return index_phrases(table, std::vector<std::size_t>(table.size(), 0));
    });
    const std::optional<PhraseMatch> m = first_match(index, t, i);
    return m ? m->length : 0;
}

// The row of `phrases` that has the first phrase to start at token `i`, and how many tokens the phrase covers: as
// each row's phrases are tried in turn, all rows indexed as one.
std::optional<std::pair<const Phrase*, std::size_t>> phrase_at(const Tokens& t, std::size_t i) {
    static const PhraseIndex index = [] {
        std::vector<std::string_view> all;
        std::vector<std::size_t> groups;
        for (std::size_t row = 0; row < std::size(phrases); ++row)
            for (std::string_view h : phrases[row].hindi) all.push_back(h), groups.push_back(row);
        return index_phrases(all, groups);
    }();
    const std::optional<PhraseMatch> m = first_match(index, t, i);
    if (!m) return std::nullopt;
    return std::pair{&phrases[index.group[m->phrase]], m->length};
}

}  // namespace hinglish_detail

void set_phrase_index(bool on) { hinglish_detail::phrase_index_on.store(on, std::memory_order_relaxed); }

namespace hinglish_detail {

// Makes the `length` tokens from `i` on one token, `english`; whether there were any.
bool join_at(Tokens& t, std::size_t i, std::size_t length, std::string_view english) {
    if (length == 0) return false;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i + 1), t.begin() + static_cast<std::ptrdiff_t>(i + length));
    t[i] = std::string(english);
    return true;
}

// Phrases first, longest first in the table's order: a phrase becomes one token of English words.
Tokens join_phrases(Tokens t) {
    const auto word_length = [&](std::size_t i, const auto& w) {
        return matched_length(t, i, w.hinglish) + matched_length(t, i, w.devanagari);
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (const auto ph = phrase_at(t, i)) join_at(t, i, ph->second, ph->first->english);
        // "roshni badhao" is brighter, not louder: read before the word "badhao" alone.
        for (const request_words::ToneWord& d : request_words::brightness_words)
            if (join_at(t, i, word_length(i, d), d.english[0])) break;
        // A direction word reads as its first English word ("awaaz kam" as "quieter").
        // A speed word of Hindi's is marked ("faster*"), since said of the sound it means loud or quiet,
        // which the English word does not.
        for (const request_words::DirectionWord& d : request_words::directions)
            if (join_at(t, i, word_length(i, d),
                        d.action == ChatAction::Speed ? std::string(d.english[0]) + "*" : std::string(d.english[0])))
                break;
    }
    return t;
}

// The place of a phrase of the table starting at token `i` of the request's own words: how many
// words it covers (0: none starts there).
std::size_t raw_phrase_length(const std::vector<std::string_view>& raw, std::size_t i,
                              std::span<const std::string_view> table) {
    // After a phrase's first word, the helper "give" in any register ("कर दे", "कर दें", "कर दीजिये") is the "दो"
    // the tables write.
    constexpr std::string_view given[] = {"\u0926\u0947", "\u0926\u0947\u0902", "\u0926\u0940\u091C\u093F\u090F",
                                          "\u0926\u0940\u091C\u093F\u092F\u0947"};
    // A phrase is up to four words ("जिस पर लिखा हो").
    Tokens keys;
    for (std::size_t k = i; k < raw.size() && k < i + 4; ++k) {
        keys.emplace_back(base::trim_white_space(prepare_text(raw[k])));
        if (k > i && in(keys.back(), given)) keys.back() = "\u0926\u094B";
    }
    return matched_length(keys, 0, table);
}

std::string_view without_quotes(std::string_view t) {
    for (bool stripped = true; stripped;) {
        stripped = false;
        t = base::trim_white_space(t);
        for (std::string_view q : {"\"", "'", "\u201C", "\u201D", "\u2018", "\u2019"}) {
            if (t.starts_with(q)) t.remove_prefix(q.size()), stripped = true;
            if (t.ends_with(q)) t.remove_suffix(q.size()), stripped = true;
        }
    }
    return t;
}

// The English of one word the tables know (empty: a word that reads as nothing), none for another.
std::optional<std::string_view> english_word(std::string_view w) {
    // Every word of a request is looked up several times: the tables are folded into one map once, the
    // first row of a word winning as it did in the order of the tables.
    static const std::unordered_map<std::string, std::string_view> english = [] {
        std::unordered_map<std::string, std::string_view> out;
        const auto add = [&](std::span<const std::string_view> hindi, std::string_view to) {
            for (std::string_view h : hindi)
                if (!h.empty()) out.emplace(folded(h), to);
        };
        const auto add_without_nukta = [&](std::span<const std::string_view> hindi, std::string_view to) {
            for (std::string_view h : hindi)
                if (!h.empty()) out.emplace(without_nukta(folded(h)), to);
        };
        for (const request_words::ColourWord& colour : request_words::colour_words) {
            add(colour.hinglish, colour.name);
            add(colour.devanagari, colour.name);
        }
        for (const Row& row : words) add(row.hindi, row.english);
        // Then each word without its nukta, so a nukta written or left out is one spelling.
        for (const Row& row : words) add_without_nukta(row.hindi, row.english);
        return out;
    }();
    if (const auto found = english.find(std::string(w)); found != english.end()) return found->second;
    // Only a Devanagari word can hold a nukta (UTF-8 E0 A4 BC, or E0 A5 98..9F as one letter).
    if (w.find("\xE0\xA4\xBC") != std::string_view::npos || w.find("\xE0\xA5") != std::string_view::npos)
        if (const auto found = english.find(without_nukta(w)); found != english.end()) return found->second;
    return std::nullopt;
}

// The English of a word the tables know in another spelling or ending ("हटाइए", "kaatiye", "dheemi"),
// when its stem is the stem of table words of one English only.
std::optional<std::string_view> english_word_by_stem(std::string_view w) {
    static const std::map<std::string, std::optional<std::string_view>> stems = [] {
        std::map<std::string, std::optional<std::string_view>> out;
        const auto add = [&](std::string_view hindi, std::string_view english) {
            if (hindi.empty() || hindi.find(' ') != std::string_view::npos) return;
            const std::string f = folded(hindi);
            const auto [at, added] = out.emplace(stem_of(f), english);
            // A word that reads as nothing ("जाए" of "हो जाए") gives way to a word of the same stem that
            // reads ("जाओ"), since the forms made from a stem are that word's.
            if (!added && at->second != english) {
                if (at->second && at->second->empty()) at->second = english;
                else if (!english.empty()) at->second = std::nullopt;
            }
        };
        for (const request_words::ColourWord& colour : request_words::colour_words) {
            for (std::string_view h : colour.hinglish) add(h, colour.name);
            for (std::string_view h : colour.devanagari) add(h, colour.name);
        }
        for (const Row& row : words)
            for (std::string_view h : row.hindi) add(h, row.english);
        return out;
    }();
    // Two letters say too little to be a stem, unless both are consonants: that is a word of the tables typed the
    // way text messages drop its vowel ("mt" is "mat", "sb" is "sab", "bs" is "bas"), which no English word is.
    const bool vowel_dropped =
        w.size() == 2 && std::ranges::none_of(w, [](char c) { return std::string_view("aeiouy").contains(c); });
    if (latin_word(w) && w.size() < 3 && !vowel_dropped) return std::nullopt;
    const std::string key = stem_of(w);
    const auto found = stems.find(key);
    if (found == stems.end()) return std::nullopt;
    return found->second;
}

bool says_a_length(std::string_view w) {
    const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
    return english && (*english == "smaller" || *english == "longer");
}

// The sound of a word as its consonants, in the units both scripts share ("ch", "sh"), vowels and h
// left out, z as s and a doubled sound said once: "rewind" and "रिवाइंड" are both r-v-n-d.
using Sounds = std::vector<std::string>;

void add_sound(Sounds& out, std::string_view unit) {
    if (!unit.empty() && (out.empty() || out.back() != unit)) out.emplace_back(unit);
}

Sounds latin_sounds(std::string_view w) {
    Sounds out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        const char next = i + 1 < w.size() ? w[i + 1] : '\0';
        if (w.substr(i).starts_with("tion") || w.substr(i).starts_with("sion")) {
            add_sound(out, "sh");
            add_sound(out, "n");
            i += 3;
        } else if (w.substr(i).starts_with("ture")) {
            add_sound(out, "ch");  // "picture" is said "pikcher", as "पिक्चर" writes it
            add_sound(out, "r");
            i += 3;
        } else if (c == 'g' && i > 0 && (next == 'h' || next == 'n')) {
            continue;  // a silent g: "light", "design", "vignette" ("लाइट", "डिज़ाइन", "विनेट")
        } else if ((c == 'c' || c == 's') && next == 'h') {
            add_sound(out, c == 'c' ? "ch" : "sh");
            ++i;
        } else if (c == 'p' && next == 'h') {
            add_sound(out, "f");
            ++i;
        } else if (c == 'c') {
            add_sound(out, next == 'e' || next == 'i' || next == 'y' ? "s" : "k");
        } else if (c == 'x') {
            add_sound(out, "k");
            add_sound(out, "s");
        } else if (c == 'w') {
            // A w between a vowel and a consonant or the end is no sound of its own ("flowchart", "yellow").
            const bool after_vowel = i > 0 && std::string_view("aeiou").find(w[i - 1]) != std::string_view::npos;
            if (!after_vowel || std::string_view("aeiouy").find(next) != std::string_view::npos || next == 'h')
                add_sound(out, "v");
        } else if (c == 'z') {
            add_sound(out, "s");
        } else if (c == 't' && w.substr(i + 1).starts_with("ch")) {
            continue;
        } else if (c == 'g' && w.substr(i + 1) == "e") {
            add_sound(out, "j");  // "vintage", "image": a final "ge" is said as j
        } else if (c == 'q') {
            add_sound(out, "k");
        } else if (c >= 'b' && c <= 'z' && std::string_view("aeiouyh").find(c) == std::string_view::npos) {
            add_sound(out, w.substr(i, 1));
        } else if (!(c >= 'a' && c <= 'z')) {
            return {};
        }
    }
    return out;
}

Sounds devanagari_sounds(std::string_view w) {
    // From U+0915 (ka) to U+0939 (ha), with a nukta: the sound each letter stands for ("" is none).
    static constexpr std::string_view letters[] = {"k", "k", "g", "g", "n", "ch", "ch", "j",  "j",  "n", "t", "t", "d",
                                                   "d", "n", "t", "t", "d", "d",  "n",  "n",  "p",  "f", "b", "b", "m",
                                                   "",  "r", "r", "l", "l", "l",  "v",  "sh", "sh", "s", ""};
    static constexpr std::string_view with_nukta[] = {"k", "k", "g", "s", "d", "d", "f", ""};  // U+0958..U+095F
    Sounds out;
    const std::u32string text = base::decode_utf8(w);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0x915 && c <= 0x939) {
            const bool nukta = i + 1 < text.size() && text[i + 1] == 0x93C;
            std::string_view sound = letters[c - 0x915];
            if (nukta && c == 0x91C) sound = "s";
            if (nukta && c == 0x92B) sound = "f";
            add_sound(out, sound);
        } else if (c >= 0x958 && c <= 0x95F) {
            add_sound(out, with_nukta[c - 0x958]);
        } else if (c == 0x902) {
            // An anusvara is said m before p, ph, b, bh or m ("रैंप" is ramp, as "रैम्प" writes it).
            const bool labial = i + 1 < text.size() && text[i + 1] >= 0x92A && text[i + 1] <= 0x92E;
            add_sound(out, labial ? "m" : "n");
        } else if (c < 0x900 || c > 0x97F) {
            return {};
        }
    }
    return out;
}

// "lo" is the helper of a verb done for oneself ("chun lo", "चुन लो").
constexpr std::string_view verb_helpers[] = {"\u0926\u094B",
                                             "\u0926\u0940\u091C\u093F\u090F",
                                             "\u0926\u0947\u0902",
                                             "\u0926\u0947",
                                             "do",
                                             "dijiye",
                                             "de",
                                             "dein",
                                             "lo",
                                             "\u0932\u094B",
                                             "\u0926\u0940\u091C\u093F\u090F\u0917\u093E",
                                             "\u0926\u0940\u091C\u093F\u092F\u0947",
                                             "\u0926\u0947\u0928\u093E",
                                             "\u0926\u094B\u0917\u0947",
                                             "\u0926\u094B\u0917\u0940",
                                             "\u0926\u0947\u0902\u0917\u0947",
                                             "\u0926\u0947\u0902\u0917\u0940"};

// The English words the readers know beside the step language's own names, which people also write
// in Devanagari ("वर्टिकल", "स्टेबल").
constexpr std::string_view spoken_english[] = {
    "vertical", "landscape", "portrait", "square", "stable", "stabilize", "smooth", "footage", "typewriter",
    "animation", "style", "stylish", "loudness", "balance", "level", "timeline", "youtube", "tiktok", "highlights",
    "moments", "vintage", "branding", "screen", "montage", "sticker", "correction", "background", "camera", "censor",
    "selection", "english", "subtitles", "instagram", "recipe", "sound", "frame", "bullet", "film", "transparent",
    "narration", "auto", "green", "colour", "color", "filter", "effect", "transition", "motion", "correct", "upload",
    "post", "clean", "clear", "silence", "crop", "delete", "remove", "double", "center", "blur", "render", "normalize",
    "whatsapp", "facebook", "silent", "design", "border", "horizontal", "diagram", "flowchart", "repeat", "mobile",
    "vlog", "widescreen",
    // The things no step does, which the chat says so of.
    "robot", "thumbnail", "hashtag", "hashtags", "script", "description", "record", "watermark"};

// An English word of the step language written in Devanagari ("रिवाइंड", "चैप्टर"): the word of the
// step language's own names that sounds the same, when only one does and it has at least three sounds.
// The step language's own names and the English words the readers know beside them, as written.
const std::vector<std::string>& known_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = chat_action_names();
        for (std::uint8_t list = 0; list <= static_cast<std::uint8_t>(ChatList::TextColours); ++list)
            for (std::string_view name : chat_list(static_cast<ChatList>(list))) out.emplace_back(name);
        for (const SetSettingSpec& row : set_settings()) out.emplace_back(row.name);
        for (const Row& row : words) out.emplace_back(row.english);
        for (std::string_view word : spoken_english) out.emplace_back(word);
        return out;
    }();
    return names;
}

std::optional<std::string> loanword_of_sounds(std::string_view w) {
    static const std::vector<std::pair<Sounds, std::string>> known = [] {
        std::vector<std::pair<Sounds, std::string>> out;
        for (std::string name : known_names()) {
            std::ranges::replace(name, '_', ' ');
            std::ranges::replace(name, '-', ' ');
            for (std::string_view part : base::split_white_space(name)) {
                Sounds sounds = latin_sounds(part);
                if (sounds.size() < 3) continue;
                // A plural is written as its one ("चैप्टर" for chapters).
                if (part.ends_with('s') && sounds.size() >= 4)
                    out.emplace_back(Sounds(sounds.begin(), sounds.end() - 1), std::string(part));
                out.emplace_back(std::move(sounds), std::string(part));
            }
        }
        return out;
    }();
    const Sounds sounds = devanagari_sounds(w);
    if (sounds.size() < 3) return std::nullopt;
    // A Hindi participle or infinitive ("डुलता", "हिलती", "चलाना") is no English word, which writes its t and d
    // with ट and ड and seldom ends in these vowels.
    constexpr std::string_view hindi_endings[] = {"\u0924\u093E", "\u0924\u0940", "\u0924\u0947",
                                                  "\u0928\u093E", "\u0928\u0940", "\u0928\u0947"};
    if (std::ranges::any_of(hindi_endings, [&](std::string_view e) { return w.ends_with(e); })) return std::nullopt;
    // A word begun with a vowel is written with a vowel letter ("अपलोड" is upload, "पोस्ट" no opacity).
    const char32_t first = base::decode_utf8(w).front();
    const bool vowel_first = first >= 0x904 && first <= 0x914;
    // The word of those sounds; none when no word has them (`matched` false) or two do.
    bool matched = false;
    const auto word_of = [&](const Sounds& said) -> std::optional<std::string> {
        std::optional<std::string> found;
        for (const auto& [other, word] : known) {
            if (other != said ||
                vowel_first != (std::string_view("aeiou").find(word.front()) != std::string_view::npos))
                continue;
            matched = true;
            // A word and its plural are one word: the one is kept ("मास्क" for mask and masks).
            if (found && *found != word) {
                if (word == *found + "s") continue;
                if (*found == word + "s") {
                    found = word;
                    continue;
                }
                return std::nullopt;  // two words sound alike: neither is guessed
            }
            found = word;
        }
        return found;
    };
    std::optional<std::string> found = word_of(sounds);
    // Hindi's plural ending on an English word ("कैमरों", "इफेक्टों", "क्लिपें") is no sound of the word.
    // A Hindi word with the ending ("रंगों") is the tables' word by its stem, not a name.
    const bool hindi_stem = english_word_by_stem(w).has_value();
    if (!matched && !hindi_stem && sounds.back() == "n" && (w.ends_with("\u094B\u0902") || w.ends_with("\u0947\u0902")))
        found = word_of(Sounds(sounds.begin(), sounds.end() - 1));
    // The English plural written on a name that has none ("मार्कर्स", "क्लिप्स", "शॉर्ट्स") is the name's plural, which
    // the readers tell from the one ("between clips" is between every two).
    if (!matched && !hindi_stem && sounds.size() > 3 && sounds.back() == "s" && w.ends_with("\u094D\u0938"))
        if ((found = word_of(Sounds(sounds.begin(), sounds.end() - 1))) && !found->ends_with('s')) *found += 's';
    // The English -ing written on a name ("क्रॉपिंग", "ज़ूमिंग") is the name's doing.
    if (constexpr std::string_view ing = "\u093F\u0902\u0917"; !matched && w.ends_with(ing))
        if (std::optional<std::string> name = loanword_of_sounds(w.substr(0, w.size() - ing.size()))) return name;
    // The English z is ज़, which people often write without its dot ("फ्रीज", "ट्रांजिशन"): a word no name
    // sounds like with ज is tried as ज़.
    if (!matched && std::ranges::find(sounds, "j") != sounds.end()) {
        Sounds as_z = sounds;
        std::ranges::replace(as_z, std::string("j"), std::string("s"));
        found = word_of(as_z);
    }
    // The English sh is often written स, as Hindi speakers say it ("कैप्सन", "सेडो"): a word no name sounds like
    // with स is tried with श.
    if (!matched && !found && std::ranges::find(sounds, "s") != sounds.end()) {
        Sounds as_sh = sounds;
        std::ranges::replace(as_sh, std::string("s"), std::string("sh"));
        found = word_of(as_sh);
    }
    return found;
}

// A word's name is looked up several times a request (alone and beside its neighbour): each word is worked out
// once a thread, bounded as the stems are.
std::optional<std::string> loanword(std::string_view w) {
    thread_local std::unordered_map<std::string, std::optional<std::string>> names;
    if (const auto it = names.find(std::string(w)); it != names.end()) return it->second;
    if (names.size() > 8192) names.clear();
    return names.emplace(std::string(w), loanword_of_sounds(w)).first->second;
}

// Devanagari: an English word written in two ("प्ले हेड", "वॉयस ओवर"), when neither half is a word the
// tables or the names know alone and the two said together are one name.
std::optional<std::string> loanword_in_two(const Tokens& t, std::size_t i) {
    if (i + 1 >= t.size()) return std::nullopt;
    const auto unknown = [](const std::string& w) {
        return devanagari_sounds(w).size() > 0 && !english_word(w) && !english_word_by_stem(w) && !loanword(w);
    };
    // A Hindi helper or copula after a verb is no half of an English word ("करते हैं" is no "curtain").
    constexpr std::string_view helpers[] = {
        "\u0939\u0948",       "\u0939\u0948\u0902", "\u0939\u094B",       "\u0939\u0942\u0901", "\u0939\u0942\u0902",
        "\u0925\u093E",       "\u0925\u0940",       "\u0925\u0947",       "\u0917\u092F\u093E", "\u0917\u0908",
        "\u0917\u090F",       "\u0930\u0939\u093E", "\u0930\u0939\u0940", "\u0930\u0939\u0947", "\u0926\u094B",
        "\u0926\u0947\u0902", "\u0932\u094B"};
    if (!unknown(t[i]) || !unknown(t[i + 1]) || in(t[i + 1], helpers)) return std::nullopt;
    return loanword(t[i] + t[i + 1]);
}

// "kya main video me music daal sakta hu": whether I can do a thing asks how to, where "kya aap ... kar sakte ho"
// asks for it.
Tokens with_can_i_asked(Tokens out) {
    // "mai" and "mein" read as the postposition "in" by then; after "kya" they are "I".
    constexpr std::string_view i[] = {"main", "mai", "mein", "in"};
    constexpr std::string_view am[] = {"hu", "hoon", "hun", "hu?", "hoon?", "hun?"};
    if (out.size() < 4 || out[0] != "kya" || !in(out[1], i) || !in(out.back(), am) ||
        std::ranges::find(out, "can") == out.end())
        return out;
    Tokens asked = {"how", "can", "i"};
    for (std::size_t k = 2; k + 1 < out.size(); ++k)
        if (out[k] != "can") asked.push_back(out[k]);
    return asked;
}

// Where and how a movement is said in Hindi's order, put as the English readers take it: a side before the
// zoom or a pan, a clip that pops in, and a turn said after its degrees.
Tokens with_sides_and_turns_read(Tokens out) {
    // "बाईं ओर पैन करो": the side of a pan goes after it, as English says it ("pan left"); "क्लिप पॉप होकर आए": a
    // clip that pops in is the pop-in movement; "90 डिग्री घुमाओ": the turn goes before its degrees.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const auto at = [&](std::size_t k) { return out.begin() + static_cast<std::ptrdiff_t>(k); };
        const std::size_t side = out[i - 1] == "side" && i >= 2 ? i - 2 : i - 1;
        if (out[i] == "pan" && (out[side] == "left" || out[side] == "right")) {
            out[side] = "pan " + out[side];
            out.erase(at(side + 1), at(i + 1));
            i = side;
        } else if (out[i - 1] == "pop" && (out[i] == "comes in" || out[i] == "in") &&
                   std::ranges::find(out, "clip") != out.end()) {
            out[i - 1] = "pop-in";
            out[i] = "make";
        } else if (out[i] == "rotate" && out[i - 1] == "degrees" && i >= 2 && number_word_value(out[i - 2])) {
            out.erase(at(i));
            out.insert(at(i - 2), "rotate");
        }
    }
    // "ऊपर ज़ूम करो", "बीच में ज़ूम करो", "ऊपर बाएँ कोने में ज़ूम करो": a side said just before the zoom is the side to
    // zoom in on.
    for (std::size_t i = 1; i < out.size(); ++i) {
        constexpr std::string_view sides[] = {"left", "right", "top", "bottom", "middle", "center"};
        if (out[i] != "zoom") continue;
        if (out[i - 1] == "in" && i >= 2 && in(out[i - 2], sides)) out[i - 1] = "side";
        else if (in(out[i - 1], sides)) out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), "side");
    }
    return out;
}

// A word read with the word after it, in Hindi's order: the first or last seconds of a thing, an adjective made
// with the do-verb, two pieces made, an animation's name with "effect", a sound stopped slowly, a length made to a
// time, a sound put lower or higher, the colour made less or more.
Tokens with_word_pairs_read(Tokens out) {
    const auto is_time = [&](std::size_t i) {
        return i + 1 < out.size() && number_word_value(out[i]) && (out[i + 1] == "seconds" || out[i + 1] == "minutes");
    };
    // The first or last seconds of a clip named before them ("dusri clip ke shuru ke 2 second kaato") are cut
    // from its edge; of nothing named, they are the video's.
    bool clip_said = false;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        clip_said = out[i] != "and" && out[i] != "then" && (clip_said || out[i] == "clip");
        const bool from_start = out[i] == "start" || (clip_said && out[i] == "first");
        if ((from_start || out[i] == "end" || (clip_said && out[i] == "last")) && is_time(i + 1) &&
            (i == 0 || out[i - 1] != "at"))
            out[i] = clip_said ? (from_start ? "from the start" : "from the end") : from_start ? "first" : "last";
        constexpr std::pair<std::string_view, std::string_view> comparatives[] = {
            {"slow", "slower"},   {"fast", "faster"},     {"loud", "louder"},
            {"quiet", "quieter"}, {"bright", "brighter"}, {"dark", "darker"},
            {"big", "bigger"},    {"small", "smaller"},   {"transparent", "more transparent"}};
        for (const auto& [plain, more] : comparatives)
            if (out[i] == plain && out[i + 1] == "make") out[i] = more;
        // "teer ka nishan lagao": the sign of a shape is that shape, not a marker on the timeline.
        if (out[i + 1] == "marker" && is_one_of(ChatList::Shapes, out[i])) out[i + 1] = "shape";
        // "यहाँ से दो हिस्से कर दो": a clip made two pieces is cut in two.
        if (out[i] == "in two" && out[i + 1] == "make") out[i + 1] = "cut";
        // "कैप्शन पर टाइपराइटर इफ़ेक्ट लगाओ": a text animation's name with "effect", said of the captions or title, is
        // that animation, where the captions were made again.
        if (out[i + 1] == "effect" &&
            std::ranges::any_of(chat_list(ChatList::TextAnimations),
                                [&](std::string_view name) { return name != "none" && out[i] == name; }) &&
            std::ranges::any_of(out, [](const std::string& w) { return w == "captions" || w == "title"; }))
            out[i + 1] = "animation";
        // "म्यूज़िक को धीरे धीरे बंद करो": a sound stopped slowly is faded out, not muted.
        if (out[i] == "slowly" && out[i + 1] == "mute") {
            out[i] = "fade out";
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        // "धीरे धीरे गाने की आवाज़ बंद हो": said first, the slowness is still the mute's, up to the clause's end.
        const auto mutes = [](std::string_view w) { return w == "mute" || w.starts_with("mute "); };
        if (out[i] == "slowly" && out[i + 1] != "mute") {
            std::size_t k = i + 1;
            while (k < out.size() && !mutes(out[k]) && out[k] != "and" && out[k] != "then") ++k;
            if (k < out.size() && mutes(out[k])) {
                out[k] = "fade out";
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // "टाइटल धीरे धीरे आए": a thing that comes in slowly fades in ("धीरे दिखाओ" may ask it played slowly).
        if (out[i] == "slowly" && out[i + 1] == "comes in") {
            out[i] = "fade in";
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        // "वीडियो छोटा करके 30 सेकंड करो": made shorter or longer, to a time, is the length it ends at.
        constexpr std::string_view having_made[] = {
            "\u0915\u0930\u0915\u0947", "karke", "krke", "karake", "karkay", "make"};
        if (std::ranges::find(having_made, out[i]) != std::end(having_made) && i > 0 &&
            (out[i - 1] == "smaller" || out[i - 1] == "shorter" || out[i - 1] == "longer") && is_time(i + 1))
            out[i] = "to";
        // "गाने को थोड़ा नीचे करो", "आवाज़ ऊँची करो": a sound put lower or higher is turned down or up.
        if ((out[i] == "bottom" || out[i] == "top") && out[i + 1] == "make" &&
            std::ranges::any_of(out,
                                [](const std::string& w) { return w == "music" || w == "volume" || w == "sound"; }))
            out[i] = out[i] == "bottom" ? "lower" : "louder";
        // "रंग कम करो", "रंग थोड़ा बढ़ाओ": the colour made less or more is its saturation.
        if (out[i] == "colour") {
            const std::size_t amount = i + 2 < out.size() && out[i + 1] == "a bit" ? i + 2 : i + 1;
            if (out[amount] == "lower" || out[amount] == "reduce" || out[amount] == "increase" ||
                out[amount] == "decrease")
                out[i] = "saturation";
        }
    }
    return out;
}

// Hindi's order put as the English readers take it: a place to go before its verb ("5 second pe jao":
// "go to 5 seconds"), the first or last seconds said as the start's or end's ("shuru ke 5 second"), and
// an English adjective made with the do-verb ("slow karo": "slower").
Tokens in_english_order(Tokens out) {
    // A request put as a question of whether it can be done ("kya aap captions bana sakte ho", "क्या आप इसे
    // म्यूट कर सकते हैं") is the request: the question word, "can" and the copula after it come off.
    if (const auto can = std::ranges::find(out, "can"); can != out.end() && can != out.begin()) {
        constexpr std::string_view frame[] = {"kya",
                                              "\u0915\u094D\u092F\u093E",
                                              "ho",
                                              "hain",
                                              "hai",
                                              "ho?",
                                              "hain?",
                                              "\u0939\u0948\u0902",
                                              "\u0939\u0948\u0902?",
                                              "\u0939\u094B"};
        out.erase(can);
        std::erase_if(out, [&](const std::string& w) { return in(w, frame); });
    }
    const auto is_time = [&](std::size_t i) {
        return i + 1 < out.size() && number_word_value(out[i]) && (out[i + 1] == "seconds" || out[i + 1] == "minutes");
    };
    // "video fast chahiye", "मुझे वीडियो वर्टिकल चाहिए": a thing wanted so is a thing made so, as "make" reads;
    // a thing alone wanted ("music chahiye", "ek naya gaana chahiye") is a thing added.
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] != "want" || (i + 1 < out.size() && out[i + 1] != "and" && out[i + 1] != "then")) continue;
        const auto at = [&](std::size_t k) { return out.begin() + static_cast<std::ptrdiff_t>(k); };
        std::size_t from = i;
        // "and" may be inside a look ("black and white chahiye"), so only "then" starts the clause here.
        while (from > 0 && out[from - 1] != "then") --from;
        // "sirf aakhri 20 second chahiye": the first or last seconds wanted are the ones kept.
        bool span = false;
        // The video's start or end said as the edge ("शुरू के 15 सेकंड") is its first or last; a clip's is its own.
        const bool of_a_clip = std::find(at(from), at(i), "clip") != at(i);
        for (std::size_t k = from + 1; k < i; ++k)
            span = span || (is_time(k) && (out[k - 1] == "first" || out[k - 1] == "last" ||
                                           (!of_a_clip && (out[k - 1] == "start" || out[k - 1] == "end"))));
        if (span) {
            out[i] = "only";
            out.insert(at(i + 1), "keep");
            continue;
        }
        constexpr std::string_view articles[] = {"a", "some", "new", "background"};
        // "वीडियो में म्यूज़िक चाहिए": where the thing is wanted is said first and adds nothing to it.
        constexpr std::string_view wanted_in[] = {"video", "clip", "it", "this"};
        if (from + 2 < i && out[from + 1] == "in" && in(out[from], wanted_in)) from += 2;
        if (std::count_if(at(from), at(i), [&](const std::string& w) {
                return std::ranges::find(articles, w) == std::end(articles);
            }) != 1) {
            out[i] = "make";
            continue;
        }
        out.erase(at(i));
        out.insert(at(from), "add");
    }
    // "hilna band karo": the shaking stopped is the picture steadied, not the sound switched off.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == "shaking" && out[i + 1] == "mute") {
            out[i] = "stabilize";
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    // "sab kuch chuno": the choosing verb said last goes first.
    if (out.size() >= 2 && (out.back() == "select" || (out.back() == "make" && out[out.size() - 2] == "select"))) {
        while (out.back() != "select") out.pop_back();
        out.pop_back();
        out.insert(out.begin(), "select");
    }
    // "प्लेहेड 25 सेकंड पर रखो": the playhead put at a time is moved there.
    if (out.size() >= 2 && out.back() == "put" && std::ranges::find(out, "playhead") != out.end()) out.back() = "move";
    // "30 सेकंड पर चलो", "आधे मिनट पर ले जाओ": played from a time or taken there, with nothing else said, is a place
    // to go. A time a phrase of the tables read whole ("30 seconds") is one word.
    const bool whole_time = out.size() >= 2 && out[1].ends_with(" seconds") &&
                            number_word_value(std::string_view(out[1]).substr(0, out[1].size() - 8));
    const std::size_t time_verb = whole_time ? 2 : 3;
    if (out.size() == time_verb + 1 && out[0] == "at" && (whole_time || is_time(1)) &&
        (out[time_verb] == "play" || out[time_verb] == "move"))
        out[time_verb] = "go";
    const auto go = std::ranges::find(out, "go");
    if (go != out.end() && go + 1 == out.end() && out.size() >= 3 && out[0] == "at" && (whole_time || is_time(1))) {
        out.erase(go);
        out[0] = "go to";
    } else if (go != out.end() && go + 1 == out.end() && out.size() >= 3 && *(go - 1) == "on" &&
               std::ranges::find(out, "clip") != out.end()) {
        // "अगली क्लिप पर जाओ": a clip gone to is the place said before the verb.
        out.erase(go - 1, out.end());
        out.insert(out.begin(), "go to");
    } else if (go != out.end() && go + 1 == out.end()) {
        // "shuru mein jao", "video ke shuru par jao": the start is a place to go too.
        std::string place;
        for (auto w = out.begin(); w != go; ++w) place.append(place.empty() ? "" : " ").append(*w);
        for (std::string_view start : {"at the start", "at start", "at the beginning", "video at the start", "start on",
                                       "beginning on", "video start on"})
            if (place == start) out = {"go to the start"};
    }
    // "teesri clip ko 5 second ka karo": a clip made so long; kept so long ("pehli clip 6 second ki rakho") it is made
    // so too, as a video is.
    if (out.size() >= 4 && (out.back() == "make" || out.back() == "put") && out[out.size() - 2] == "seconds" &&
        is_time(out.size() - 3) && std::ranges::find(out, "clip") != out.end() &&
        std::ranges::find(out, "at") == out.end()) {
        out.back() = "long";
        out.insert(out.begin(), "make");
    }
    // "awaaz aur tez karo", "isko aur bada karo": "aur" before a change says more so, which the change says
    // already, not "and", unless a verb ended the request before it ("mute karo aur tez karo") or another quality of
    // the thing did ("title ko laal aur bada kr do": red and bigger).
    constexpr std::string_view changes[] = {"faster*", "slower*", "faster",   "slower",   "bigger",   "smaller",
                                            "louder",  "quieter", "brighter", "darker",   "longer",   "shorter",
                                            "slow",    "fast",    "loud",     "quiet",    "bright",   "dark",
                                            "big",     "small",   "a bit",    "increase", "decrease", "reduce"};
    constexpr std::string_view verbs[] = {"make", "remove", "add", "cut", "put", "mute", "play", "change", "show"};
    const auto a_quality = [&](const std::string& w) {
        return (w != "a bit" && std::ranges::find(changes, w) != std::end(changes)) ||
               std::ranges::any_of(request_words::colour_words,
                                   [&](const request_words::ColourWord& c) { return c.name == w; });
    };
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "and" && std::ranges::find(changes, out[i + 1]) != std::end(changes) &&
            std::ranges::find(verbs, out[i - 1]) == std::end(verbs) && !a_quality(out[i - 1]))
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    return with_sides_and_turns_read(with_word_pairs_read(std::move(out)));
}

// "saare captions hata do", "captions sab hatao", "captions hata do sab": the captions are every line already, so "all"
// said before them, after them, or last after the verb said of them, adds nothing (and the English readers take "all"
// for no kind they know).
bool said_of_every_caption(const Tokens& out, std::size_t i) {
    constexpr std::string_view captions[] = {"captions", "caption", "subtitles", "subtitle", "subs"};
    const auto caption = [&](std::string_view w) { return std::ranges::find(captions, w) != std::end(captions); };
    if (i + 1 < out.size()) return caption(out[i + 1]) || (i > 0 && caption(out[i - 1]));
    return i >= 2 && std::ranges::none_of(out, [](std::string_view w) { return w == "except"; }) &&
           std::ranges::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i - 1), caption);
}

// "sab" read as "all": after a span it is that whole span ("5 se 10 second sab kaat do"), before "except" in
// Hindi's order everything but the thing named first ("music ke alawa sab mute karo"), and said of no thing
// everything ("sab mute kar do").
Tokens with_all_read(Tokens out) {
    constexpr std::string_view things[] = {
        "clip",    "clips", "captions", "caption", "subtitles",  "video", "videos",      "part",    "parts",
        "silence", "ums",   "fillers",  "track",   "tracks",     "title", "titles",      "text",    "music",
        "songs",   "shots", "pieces",   "words",   "everything", "cuts",  "transitions", "effects", "markers"};
    const auto at = [&](std::size_t k) { return out.begin() + static_cast<std::ptrdiff_t>(k); };
    for (std::size_t i = 0; i < out.size(); ++i) {
        // "playhead ke baad sab hatao": the rest of the video from the playhead, which no step's span says (the
        // clip's part there is "the part after the playhead"); kept as typed, for the writer.
        if (out[i] == "all" || out[i] == "everything") {
            const std::size_t side = i > 0 && out[i - 1] == "rest" ? i - 1 : i;
            if (side >= 2 && (out[side - 1] == "after" || out[side - 1] == "before" || out[side - 1] == "first") &&
                (out[side - 2] == "here" || out[side - 2] == "playhead" || out[side - 2] == "cursor")) {
                // "playhead ke pehle": before it, not the first of anything.
                if (out[side - 1] == "first") out[side - 1] = "before";
                out[i] = "sab";
                continue;
            }
        }
        if (out[i] != "all") continue;
        if (i > 0 && (out[i - 1] == "seconds" || out[i - 1] == "minutes")) {
            out.erase(at(i--));
            continue;
        }
        if (said_of_every_caption(out, i)) {
            out.erase(at(i--));
            continue;
        }
        const bool alone = i + 1 == out.size() || std::ranges::find(things, out[i + 1]) == std::end(things);
        if (i > 0 && out[i - 1] == "except" && alone) {
            std::size_t from = i - 1;
            while (from > 0 && out[from - 1] != "and" && out[from - 1] != "then") --from;
            Tokens named(at(from), at(i - 1));
            out.erase(at(from), at(i + 1));
            named.insert(named.begin(), {"everything", "except"});
            out.insert(at(from), named.begin(), named.end());
            i = from + named.size() - 1;
            continue;
        }
        if (alone) out[i] = "everything";
    }
    return out;
}

// Devanagari's own orders, read once the words are English: a span kept with "रखो" ("पहले 30 सेकंड रखो") is the
// span kept, with the rest named as taken away said by it; a shape made ("एक गोल घेरा बनाओ") is a shape added;
// "दो" before a thing is two of it ("दो कैमरे वाला पॉडकास्ट"), where after a verb it is the verb's helper.
Tokens with_devanagari_orders_read(Tokens out) {
    const auto unit = [](std::string_view w) { return w == "seconds" || w == "minutes"; };
    bool kept = false;
    for (std::size_t i = 3; i < out.size(); ++i) {
        if (out[i] != "put") continue;
        // "5 से 25 सेकंड तक का हिस्सा रखो": the span's part kept.
        const std::size_t end = out[i - 1] == "part" ? i - 2 : i - 1;
        // "video 25 second tak ka rakho" (to a time, from nowhere) is the video made that long.
        const auto before = out.begin() + static_cast<std::ptrdiff_t>(end);
        const bool span_to = end >= 2 && out[end - 2] == "to" && std::find(out.begin(), before, "from") != before;
        // "10 se 20 second rakho": the span's first number said with no "to" of its own.
        const bool span = span_to || (end >= 3 && out[end - 3] == "from" && number_word_value(out[end - 2]));
        if (end >= 2 && unit(out[end]) && (out[end - 2] == "first" || out[end - 2] == "last" || span)) {
            out[i] = "only keep";
            kept = true;
        }
    }
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if ((kept || (i > 0 && out[i - 1] == "only keep")) && out[i] == "rest" &&
            (out[i + 1] == "remove" || out[i + 1] == "cut" || out[i + 1] == "delete"))
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(i + 2));
    // "कंट्रास्ट ऊपर करो": a setting put up or down is raised or lowered (the side words read as top and bottom).
    const auto is_setting = [](std::string_view w) {
        return w == "brightness" || w == "colour" ||
               std::ranges::any_of(set_settings(), [&](const SetSettingSpec& spec) { return spec.name == w; });
    };
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        // "ब्राइटनेस थोड़ी ऊपर करो": a little, said between.
        const std::size_t named = out[i - 1] == "a bit" && i >= 2 ? i - 2 : i - 1;
        if (is_setting(out[named]) && out[i + 1] == "make" && (out[i] == "top" || out[i] == "bottom"))
            out[i] = out[i] == "top" ? "increase" : "reduce";
    }
    // "वापस लो" said alone takes the last change back.
    if (out.size() == 1 && out.front() == "take back") return {"undo"};
    // "9 बाई 16": a frame's ratio said with "by".
    constexpr std::string_view by[] = {"\u092C\u093E\u0908", "\u092C\u093E\u092F", "\u092C\u091F\u093E", "by"};
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (std::ranges::find(by, out[i]) != std::end(by) && number_word_value(out[i - 1]) &&
            number_word_value(out[i + 1])) {
            out[i - 1] += ":" + out[i + 1];
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(i + 2));
        }
    constexpr std::string_view shapes[] = {"circle", "star", "arrow", "box", "line", "heart"};
    // The article and the place it is drawn ("screen pe arrow banao") may come first.
    constexpr std::string_view lead[] = {"a", "screen", "video", "on", "here"};
    std::size_t article = 0;
    while (article < out.size() && std::ranges::find(lead, out[article]) != std::end(lead)) ++article;
    if (out.size() == article + 2 && out.back() == "make" &&
        std::ranges::find(shapes, out[article]) != std::end(shapes))
        return {"add", "a", out[article]};
    return out;
}

// More of Devanagari's orders, read once the words are English: the rest of a clip ("क्लिप का बाकी हिस्सा") is
// its part after here, its start part up to here what comes before; the normal speed is 1x; the sound of
// all made even is the loudness evened out; every second beat is every 2nd; a multiple of the size is that size;
// a size to save at is the export's.
// Takes the `n` tokens from `i` on out.
void erase_tokens(Tokens& t, std::size_t i, std::size_t n) {
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(i + n));
}

// Said beside a Devanagari request's order, read once the words are English: a clause of what it is for, a thing
// not wanted before what to do with it, played backwards before its verb.
Tokens with_devanagari_asides_read(Tokens out) {
    // "ताकि आवाज़ सुनाई दे", "जिससे दूर से पढ़ा जा सके": a clause of what it is for says why, not what to do. "जिससे"
    // also joins a clause of which thing ("उस क्लिप को हटाओ जिससे वीडियो शुरू होता है"), told by the copula ending it.
    if (const auto so_that = std::ranges::find(out, std::string("\u0924\u093E\u0915\u093F")); so_that != out.begin())
        out.erase(so_that, out.end());
    constexpr std::string_view was[] = {"\u0939\u0948", "\u0939\u0948\u0902", "\u0925\u093E", "\u0925\u0940",
                                        "\u0925\u0947"};
    if (const auto by_which = std::ranges::find(out, std::string("\u091C\u093F\u0938\u0938\u0947"));
        by_which != out.begin() && by_which != out.end() &&
        std::none_of(by_which, out.end(), [&](const std::string& w) { return in(w, was); }))
        out.erase(by_which, out.end());
    // "ये क्लिप नहीं चाहिए, हटा दो": a thing not wanted, then what to do with it.
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (out[i] == "dont" && out[i + 1] == "want" &&
            (out[i + 2] == "remove" || out[i + 2] == "delete" || out[i + 2] == "cut"))
            erase_tokens(out, i, 2);
    // "संगीत मौन करें": a thing silenced is muted.
    if (out.size() >= 2 && out[out.size() - 2] == "silence" && out.back() == "make") {
        out.pop_back();
        out.back() = "mute";
    }
    // "इसे हटा दो", "इस वाले को निकाल दो": the clip in hand taken away, with nothing else said, is deleted.
    if (out.size() == 2 && out[0] == "it" && out[1] == "remove") return {"delete", "it"};
    // "म्यूज़िक को थोड़ा पीछे कर दो": a sound put back behind the rest is made quieter.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "behind" && out[i + 1] == "make" &&
            (out[i - 1] == "music" || (out[i - 1] == "a bit" && i >= 2 && out[i - 2] == "music")))
            out[i] = "quieter";
    // "म्यूज़िक म्यूट कर देंगे क्या": a thing asked to be done, the question word last, is asked for.
    constexpr std::string_view done[] = {"make", "add", "remove", "delete", "mute", "cut", "put"};
    if (out.size() >= 2 && out.back() == "\u0915\u094D\u092F\u093E" &&
        std::ranges::find(done, out[out.size() - 2]) != std::end(done))
        out.pop_back();
    // "मैं ये क्लिप हटाना चाहता हूँ": I, who want it done, am no thing of the request.
    if (!out.empty() && out.front() == "\u092E\u0948\u0902") out.erase(out.begin());
    // "पीछे की तरफ चलाओ": played backwards, said before its verb.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == "backwards" && out[i + 1] == "play") std::swap(out[i], out[i + 1]);
    return out;
}

// What is done to a part of a thing, said after it in Hindi's order.
constexpr std::string_view done_to_parts[] = {"remove", "cut", "delete", "mute", "trim"};

// A side's part of a clip ("clip ka baaki hissa", "is clip ka aakhri hissa yahan se", "shuru wala hissa yahan tak",
// "क्लिप का बाकी हिस्सा") is its part after here, or before here, in either script, never the whole clip: bounded at
// here or the playhead it is that side trimmed; with no bound said, the part as English says it ("the last part of
// this clip"), which no step takes for the clip.
// "clip ka end thoda kaat do", "iska aakhri hissa thoda kaat do", "shuru ka thoda sa hissa kaat do": a bit cut from
// a side of a thing, said last with or without the side's part, is that edge trimmed, as English says it ("cut a bit
// off the end of the clip"). A side's part with no amount leaves how much unsaid, and stays with the rules below.
Tokens with_bit_off_an_edge_read(Tokens out) {
    constexpr std::string_view cuts[] = {"cut", "remove", "trim"};
    std::size_t verb = !out.empty() && out.back() == "make" ? out.size() - 1 : out.size();
    if (verb < 3 || !in(out[verb - 1], cuts)) return out;
    --verb;
    bool bit = false, part = false;
    std::optional<bool> start;
    std::size_t k = verb;
    for (; k > 0; --k) {
        const std::string& w = out[k - 1];
        if (w == "a bit" && !bit) bit = true;
        else if (w == "part" && !part && !start) part = true;
        else if (!start && (w == "end" || w == "start" || w == "beginning")) start = w != "end";
        else if (!start && part && (w == "last" || w == "first")) start = w == "first";
        else break;
    }
    if (!bit || !start) return out;
    Tokens said{"cut", "a bit", "off", "the", *start ? "start" : "end"};
    if (k == 0) return said;
    said.emplace_back("of");
    for (std::size_t i = 0; i < k; ++i) said.push_back(out[i] == "its" ? "it" : out[i]);
    return said;
}

Tokens with_rest_and_start_parts_read(Tokens out) {
    constexpr std::string_view start_sides[] = {"start", "first", "beginning"};
    constexpr std::string_view end_sides[] = {"rest", "end", "last", "after", "\u092C\u093E\u0926"};
    constexpr std::string_view parts[] = {"part", "parts", "portion"};
    const auto at = [&](std::size_t i, std::span<const std::string_view> words) {
        return i < out.size() && in(out[i], words);
    };
    // "iske baad wala part", "isse pehle ka hissa": the part after or before "this" is bounded at this place, here.
    for (std::size_t k = 0; k + 2 < out.size(); ++k)
        if ((out[k] == "it" || out[k] == "its" || out[k] == "this") &&
            (out[k + 1] == "after" || out[k + 1] == "first" || out[k + 1] == "before") && in(out[k + 2], parts)) {
            out[k] = "here";
            break;
        }
    const auto here_said = [&](std::string_view span) {
        for (std::size_t i = 0; i + 1 < out.size(); ++i)
            if ((out[i] == "here" || out[i] == "playhead") && out[i + 1] == span) return std::optional<std::size_t>(i);
        return std::optional<std::size_t>();
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool start = at(i, start_sides), end = at(i, end_sides);
        // One word may say what the part is like ("shuru wala faltu hissa").
        std::size_t part = at(i + 1, parts) ? i + 1 : at(i + 2, parts) ? i + 2 : 0;
        // The rest is what comes after here, said or not.
        const bool rest = out[i] == "rest" && (part != 0 || here_said("from"));
        if ((!start && !end) || (part == 0 && !rest)) continue;
        const std::optional<std::size_t> h = here_said(start ? "until" : "from");
        if (!h && !rest) {
            // "is clip ka aakhri hissa hata do": the thing, its part, the verb; nothing else said.
            const std::size_t verb = out.back() == "make" ? out.size() - 2 : out.size() - 1;
            if (part + 1 != verb || i == 0 || !in(out[verb], done_to_parts)) return out;
            Tokens said{out[verb], "the", out[i], "part", "of"};
            said.insert(said.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i));
            return said;
        }
        if (h) {
            erase_tokens(out, *h, 2);
            // The part's word moves back with its side when here was said before them.
            if (*h < i) i -= 2, part = part == 0 ? 0 : part - 2;
        }
        erase_tokens(out, i, part == 0 ? 1 : part - i + 1);
        // The rest as English says it of a clip ("the rest of the clip from here", its end), never everything after
        // here, which reaches past the clip in hand.
        const Tokens said = end ? Tokens{"the", "rest", "from", "here"} : Tokens{"everything", "before", "here"};
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), said.begin(), said.end());
        break;
    }
    return out;
}

// Sizes in either script, read once the words are English: the size doubled, tripled or halved; a video saved or
// taken out at a size is exported.
Tokens with_sizes_read(Tokens out) {
    // "आकार दोगुना कीजिए", "आवाज़ तीन गुना करो": the size doubled, tripled or halved, and the size or the sound made so
    // many times, is that share of it, where so many times the speed is that speed.
    constexpr std::pair<std::string_view, std::string_view> multiples[] = {
        {"double", "200"}, {"triple", "300"}, {"half", "50"}};
    constexpr std::string_view in_percent[] = {"size", "volume"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        for (const auto& [word, size] : multiples)
            if (out[i] == "size" && out[i + 1] == word) {
                out[i + 1] = size;
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(i + 2), "%");
            }
        if (const auto n = number_word_value(out[i + 1]);
            in(out[i], in_percent) && n && i + 2 < out.size() && out[i + 2] == "times") {
            out[i + 1] = format_step_number(*n * 100);
            out[i + 2] = "%";
        }
    }
    // "तिगुनी तेज़", "dugna slow": the speed doubled or tripled said before faster or slower is that many times so.
    constexpr std::pair<std::string_view, std::string_view> times[] = {{"double", "2"}, {"triple", "3"}};
    constexpr std::string_view comparatives[] = {"faster", "slower"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        for (const auto& [word, n] : times)
            if (out[i] == word && in(out[i + 1], comparatives)) {
                out[i] = n;
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(i + 1), "times");
            }
    // "1080 में सेव करो", "4K में निकालो": a video saved or taken out at a size is exported.
    constexpr std::string_view sizes[] = {"720", "1080", "4k", "720p", "1080p"};
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (std::ranges::find(sizes, out[i]) != std::end(sizes) && out[i + 1] == "in" &&
            (out[i + 2] == "save" || out[i + 2] == "remove" || out[i + 2] == "download"))
            out = {"export", "in", out[i]};
    return out;
}

Tokens with_devanagari_parts_read(Tokens out) {
    out = with_rest_and_start_parts_read(std::move(out));
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if ((out[i] == "speed" && out[i + 1] == "normal") || (out[i] == "normal" && out[i + 1] == "speed"))
            out[i] = "speed", out[i + 1] = "1x";
    constexpr std::string_view ordinals[][2] = {{"second", "2nd"}, {"third", "3rd"}, {"fourth", "4th"}};
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        for (const auto& [word, digits] : ordinals)
            if (out[i] == "every" && out[i + 1] == word && out[i + 2] == "beat") out[i + 1] = digits;
    // "डेढ़ गुना बड़ा करो": a multiple of the size, where "times" alone is the speed's.
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (const std::optional<double> n = number_word_value(out[i]);
            n && *n > 0 && out[i + 1] == "times" && (out[i + 2] == "bigger" || out[i + 2] == "smaller")) {
            out[i] = "size";
            out[i + 1] = format_step_number(std::round(out[i + 2] == "bigger" ? *n * 100 : 100 / *n));
            out[i + 2] = "%";
        }
    // "शुरू से 5 सेकंड काट दो": so many seconds cut from the start or the end of the video are its first or last; of a
    // clip ("क्लिप को शुरू से 2 सेकंड छोटा करो") they stay its edge's.
    constexpr std::string_view cuts[] = {"cut", "remove", "delete"};
    const bool clip_said = std::ranges::find(out, std::string("clip")) != out.end();
    for (std::size_t i = 0; i + 4 < out.size() && !clip_said; ++i)
        if ((out[i] == "start" || out[i] == "end") && out[i + 1] == "from" && number_word_value(out[i + 2]) &&
            out[i + 3] == "seconds" && std::ranges::find(cuts, out[i + 4]) != std::end(cuts)) {
            out[i] = out[i] == "start" ? "first" : "last";
            erase_tokens(out, i + 1, 1);
        }
    // "तीसरे नंबर की क्लिप": the clip of that place, "number" only telling it is counted.
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if (std::ranges::find(ordinals, out[i], [](const auto& o) { return o[0]; }) != std::end(ordinals) &&
            out[i + 1] == "number" && out[i + 2] == "clip")
            erase_tokens(out, i + 1, 1);
    // "एक सौ बीस": a hundred and a number after it are one number.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (const std::optional<double> n = number_word_value(out[i + 1]);
            out[i] == "100" && n && *n >= 1 && *n < 100) {
            out[i] = format_step_number(100 + *n);
            erase_tokens(out, i + 1, 1);
            if (i > 0 && (out[i - 1] == "a" || out[i - 1] == "1")) erase_tokens(out, i - 1, 1);
        }
    return out;
}

// "सभी क्लिप्स की आवाज़ बराबर करो", "sab clips ki awaaz ek jaisi karo": nothing but the sound of all said even, in
// either script.
Tokens with_sound_of_all_made_even_read(Tokens out) {
    constexpr std::string_view all_words[] = {"all", "every", "clip", "clips", "everything"};
    if (out.size() >= 3 && out.back() == "make" && (out[out.size() - 2] == "even" || out[out.size() - 2] == "same") &&
        out[out.size() - 3] == "volume" && std::all_of(out.begin(), out.end() - 3, [&](std::string_view w) {
            return std::ranges::find(all_words, w) != std::end(all_words);
        }))
        return {"even", "out", "the", "volume"};
    return out;
}

// The things of a Devanagari request, read once the words are English: reels and what is done for them, one's
// own voice made clearer, and what was just done taken away.
Tokens with_devanagari_things_read(Tokens out) {
    // "रील के लिए म्यूज़िक डालो": what is done for reels is what is asked, where the reels alone ask for their frame;
    // saved for them is exported.
    constexpr std::string_view framed[] = {"reel", "reels", "for", "make", "it", "this", "video", "ready"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if ((out[i] == "reel" || out[i] == "reels") && out[i + 1] == "for" &&
            std::ranges::any_of(out,
                                [&](std::string_view w) { return std::ranges::find(framed, w) == std::end(framed); })) {
            erase_tokens(out, i, 2);
            std::ranges::replace(out, std::string("save"), std::string("export"));
            break;
        }
    // "रील बना दो", "इस वीडियो से रील बनाओ", "इससे एक टिकटॉक निकालो": a reel made or taken out, alone or from a source,
    // is a short made, where a video made into one ("इसे रील बना दो", "रील के लिए बनाओ") takes its frame.
    if (const std::size_t n = out.size(); n >= 2 && (out[n - 1] == "make" || out[n - 1] == "remove")) {
        constexpr std::string_view made[] = {"reel", "reels", "tiktok", "short", "shorts"};
        std::size_t at = n - 1;
        if (std::ranges::find(made, std::string_view(out[at - 1])) != std::end(made)) --at;
        else if (at >= 2 && (out[at - 1] == "video" || out[at - 1] == "clip") &&
                 (out[at - 2] == "smaller" || out[at - 2] == "short"))
            at -= 2;
        if (at < n - 1 && at > 0 && (out[at - 1] == "a" || out[at - 1] == "one")) --at;
        // Alone, only a reel made is sure to be a new video: "छोटा वीडियो बनाओ" may ask this one shorter.
        const bool alone = at == 0 && n == 2 && out[n - 1] == "make" && (out[0] == "reel" || out[0] == "reels");
        if (alone || (at > 0 && at < n - 1 && (out[at - 1] == "from" || out[at - 1].ends_with(" from"))))
            return {"make", "a", "reel"};
    }
    // "कैप्शन को अच्छा दिखाओ", "कैप्शन सुंदर बनाओ": shown good, or captions or a title made good, is made to look
    // nice, never made anew.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if ((out[i] == "good" || out[i] == "best" || out[i] == "nice") &&
            (out[i + 1] == "show" ||
             (out[i + 1] == "make" && i > 0 && (out[i - 1] == "captions" || out[i - 1] == "title")))) {
            out[i] = "nice";
            out[i + 1] = "look";
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 2, "make");
        }
    // "मेरी आवाज़ साफ़ करो": the voice made clearer is the voice of the video, whichever clip holds it.
    constexpr std::string_view cleaned[] = {"clean", "clear", "clearer", "noise", "better"};
    if (std::ranges::any_of(out,
                            [&](std::string_view w) { return std::ranges::find(cleaned, w) != std::end(cleaned); }))
        std::ranges::replace(out, std::string("voiceover"), std::string("my voice"));
    // "म्यूजिक वाली ट्रैक धीमी करो": a track's sound made louder or quieter is the sound of what it holds, since a track
    // has no loudness of its own.
    constexpr std::string_view held[] = {"music", "voiceover", "voice", "audio", "video"};
    constexpr std::string_view loudness[] = {"quieter", "louder", "volume", "a bit"};
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "track" && std::ranges::find(held, out[i - 1]) != std::end(held) &&
            std::ranges::find(loudness, out[i + 1]) != std::end(loudness))
            erase_tokens(out, i, 1);
    // "आवाज़ से शोर हटाइए": the noise taken from a sound is the noise taken out.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "from" && out[i + 1] == "noise") {
            erase_tokens(out, i - 1, 2);
            break;
        }
    // "आवाज़ रोबोट जैसी कर दो", "आवाज़ से शोर हटाइए": a sound made like a robot's or rid of noise is a voice's, not
    // its loudness.
    if (std::ranges::find(out, std::string("robot")) != out.end() ||
        std::ranges::find(out, std::string("noise")) != out.end())
        std::ranges::replace(out, std::string("volume"), std::string("voice"));
    // "जो अभी किया वो हटा दो": what was just done, taken away, is the undo.
    // Taken back by a verb that says so too ("आखिरी बदलाव रद्द करो", "जो अभी किया वो वापस करो"), or turned back ("पलट
    // दो": said of a change, it is no mirror of a picture).
    constexpr std::string_view taken_away[] = {"that", "it",     "remove", "delete", "take back",
                                               "make", "please", "undo",   "mirror"};
    if (!out.empty() && out.front() == "undo" && std::all_of(out.begin() + 1, out.end(), [&](std::string_view w) {
            return std::ranges::find(taken_away, w) != std::end(taken_away);
        }))
        return {"undo"};
    return out;
}

// Devanagari's copula, kept as typed inside a sentence until how a thing is has been told apart.
constexpr std::string_view devanagari_copula = "\u0939\u0948";

// "music bahut tez hai, kam karo": how a thing is, said with the copula before what to do about it, is no change of
// its own; the words between the thing and the copula go, so the thing is what the request changes.
Tokens with_how_it_is_dropped(Tokens out) {
    constexpr std::string_view how[] = {
        "a lot",    "a bit",  "too",    "very",    "louder", "quieter", "faster", "slower", "bigger", "smaller",
        "brighter", "darker", "longer", "shorter", "slow",   "fast",    "loud",   "quiet",  "big",    "small",
        "long",     "short",  "reduce", "less",    "more",   "bright",  "dark",   "lower",  "higher"};
    const auto says_how = [&](std::string_view w) {
        if (w.ends_with('*')) w.remove_suffix(1);
        return std::ranges::find(how, w) != std::end(how);
    };
    for (std::size_t h = 1; h + 1 < out.size(); ++h) {
        if (out[h] != "hai" && out[h] != "hain" && out[h] != devanagari_copula) continue;
        std::size_t from = h;
        while (from > 0 && says_how(out[from - 1])) --from;
        if (from == h) continue;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(h) + 1);
        break;
    }
    std::erase(out, devanagari_copula);
    return out;
}

// Hindi drops the object a verb works on when it is the clip in hand: an English verb of a clip said alone with
// the do-verb, or after "it" ("flip kar do", "isko delete kar do"), is said of this clip.
Tokens with_dropped_object_said(Tokens out) {
    constexpr std::string_view clip_verbs[] = {"delete", "mute",      "reverse", "freeze",    "flip",   "mirror",
                                               "rewind", "stabilize", "split",   "duplicate", "unmute", "trim",
                                               "crop",   "rotate",    "blur",    "loop",      "repeat"};
    // "is clip ko loop kr do": the clip in hand named with its noun is pointed at as "isko" is.
    constexpr std::string_view said_around[] = {"it", "clip", "make", "please", "plz", "pls"};
    std::string verb;
    for (const std::string& w : out) {
        if (w.empty() || std::ranges::find(said_around, w) != std::end(said_around)) continue;
        if (!verb.empty() || std::ranges::find(clip_verbs, w) == std::end(clip_verbs)) return out;
        verb = w;
    }
    if (verb.empty()) return out;
    // A clip looped plays again after itself: it is repeated.
    return {verb == "loop" ? "repeat" : verb, "this", "clip"};
}

// Slow and quick said of the sound are quiet and loud ("awaaz dheemi karo", "आवाज़ तेज़ करो"), and so they
// are said of the music ("gaana dheema karo", "संगीत धीमा कर दो"), unless the clause speaks of its speed or
// of playing it ("gaana dheere chalao"); said of anything else, or after the speed, they stay the speed's.
// Only Hindi's own words, marked "*" where they were read, mean so, but for the sound's own word.
Tokens with_speed_words_read(Tokens out) {
    constexpr std::string_view music_nouns[] = {"music", "song", "audio", "sound", "voiceover", "narration"};
    std::string said_of;
    std::size_t clause = 0, colour_at = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::string& w = out[i];
        if (w == "volume" || w == "speed") said_of = w;
        else if (w == "colour" || w == "color") said_of = "colour", colour_at = i;
        else if (std::ranges::find(music_nouns, w) != std::end(music_nouns) && said_of.empty()) said_of = "music";
        else if (w == "and" || w == "then") said_of.clear(), clause = i + 1;
        // "halka" of a sound is soft ("gaane ki awaaz halki karo"); of a colour it is pale, and "tez" is vivid.
        if (w == "light" && (said_of == "volume" || said_of == "music")) w = "quieter";
        // "awaaz sudharo", "awaaz behtar karo": the sound fixed or made better is cleaned, as "fix the sound" is.
        if (said_of == "volume" && (w == "fix" || w == "better" || w == "improve")) w = "clean";
        if (said_of == "colour" && (w == "faster*" || w == "slower*" || w == "light")) {
            // The colour's own word goes: the colour's strength is its saturation.
            w = w == "faster*" ? "more saturation" : "less saturation";
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(colour_at));
            said_of.clear();
            --i;
            continue;
        }
        // Slow or fast said of the sound in English words ("awaaz slow karo") is never its speed either.
        if (w.ends_with('*')) w.pop_back();
        else if (said_of != "volume" || (w != "slower" && w != "faster")) continue;
        bool played = false;
        for (std::size_t k = clause; k < out.size() && out[k] != "and" && out[k] != "then"; ++k)
            played = played || out[k] == "play" || out[k] == "speed" || out[k] == "motion";
        if (said_of == "volume" || (said_of == "music" && !played)) w = w == "slower" ? "quieter" : "louder";
    }
    // "धीमी गति में करो", "तेज़ स्पीड से चलाओ": a speed said with its postposition is played at it.
    constexpr std::string_view posts[] = {"in", "on", "from", "at"};
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "speed" && (out[i - 1] == "slower" || out[i - 1] == "faster") &&
            std::ranges::find(posts, out[i + 1]) != std::end(posts))
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return out;
}

// "आवाज़ में कहो 'Hello'", "ek awaaz daalo jo kahe: ...": the sound's noun said with a verb of saying is the voice
// that says the words, where elsewhere it is the sound's loudness; a request of two parts keeps both readings.
Tokens with_voice_that_says_read(Tokens out) {
    const auto holds = [&](std::string_view w) { return std::ranges::find(out, w) != out.end(); };
    if (!holds("say") || holds("and") || holds("then")) return out;
    for (std::string& w : out)
        if (w == "volume") w = "voice";
    return out;
}

// "पीछे हल्का म्यूज़िक डालो", "धीमा ज़ूम इन डालो": Hindi puts an adjective before its noun, so one before the thing
// that is added says what kind of it to add, where after the thing with the do-verb it changes it ("म्यूज़िक हल्का
// करो"). Before a zoom it is the zoom's own ("slow zoom in"); before the music it is no step of its own, and
// neither is a word of the kind the tables do not know ("रोमांटिक गाना").
Tokens with_kind_of_added_thing_read(Tokens out) {
    constexpr std::pair<std::string_view, std::string_view> kinds[] = {
        {"lower", "soft"},  {"quieter", "soft"}, {"softer", "soft"}, {"louder", "loud"},
        {"higher", "loud"}, {"slower", "slow"},  {"faster", "fast"}};
    constexpr std::string_view things[] = {"music", "song", "zoom"};
    const auto thing = std::ranges::find_if(out, [&](const std::string& w) { return in(w, things); });
    if (thing == out.end() || std::find(thing, out.end(), "add") == out.end() ||
        std::ranges::find(out, "make") != out.end())
        return out;
    const bool music = *thing != "zoom";
    for (auto w = out.begin(); w != thing; ++w) {
        const std::string_view plain = w->ends_with('*') ? std::string_view(*w).substr(0, w->size() - 1) : *w;
        for (const auto& [change, kind] : kinds)
            if (plain == change) *w = music ? "" : std::string(kind);
    }
    if (music && thing != out.begin() && !latin_word(*(thing - 1))) (thing - 1)->clear();
    std::erase(out, std::string());
    return out;
}

// Read once the words are English, in Hindi's order: a warm or cool colour given is that look ("ठंडा रंग दो"); the
// sound's noun before "mute" says nothing more ("इसकी आवाज़ म्यूट करो"); "और" just before the verb that ends the
// request is one more, not a second request ("एक कॉपी और बना दो").
Tokens with_tones_sounds_and_more_read(Tokens out) {
    // "कैप्शन में शब्द हाइलाइट करो": a word or a text highlighted is no finding of the video's highlights.
    constexpr std::string_view texts[] = {"word",      "words",    "captions", "caption",
                                          "subtitles", "subtitle", "title",    "text"};
    if (std::ranges::any_of(out, [&](const std::string& w) { return in(w, texts); }))
        for (std::string& w : out)
            if (w == "highlights") w = "highlight";
    constexpr std::string_view tones[] = {"warm", "cool"};
    constexpr std::string_view sounds[] = {"volume", "sound"};
    constexpr std::string_view verbs[] = {"make", "add"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (in(out[i], tones) && (out[i + 1] == "colour" || out[i + 1] == "color")) out[i + 1] = "look";
        if (in(out[i], sounds) && out[i + 1] == "mute" && i > 0) out[i].clear();
        if (out[i] == "and" && i + 2 == out.size() && in(out[i + 1], verbs)) out[i] = "more";
        // "और ज़्यादा तेज़ करो": more still, said twice over, is more.
        if (out[i] == "and" && out[i + 1] == "more") out[i].clear();
        // "दूसरी और तीसरी दोनों क्लिप", "clip 2 aur clip 3 dono": "both" after the two things named says nothing more
        // of them.
        if (out[i] == "both" && i >= 2 && (out[i - 2] == "and" || (i >= 3 && out[i - 3] == "and"))) out[i].clear();
        // "हर एक क्लिप": every one is every.
        if (out[i] == "every" && out[i + 1] == "a") out[i + 1].clear();
        // "कम से कम दो सेकंड का फ़ेड": at least so long is met by so long.
        if (i + 3 < out.size() && out[i] == "reduce" && out[i + 1] == "from" && out[i + 2] == "reduce" &&
            number_word_value(out[i + 3]))
            out[i].clear(), out[i + 1].clear(), out[i + 2].clear();
    }
    // "इसकी आवाज़ हटा दो": the sound of "it", no other thing named, is this clip's, as "इस क्लिप की आवाज़" is.
    constexpr std::string_view named_things[] = {"clip", "music", "voiceover", "title", "captions", "video"};
    constexpr std::string_view sounds_of_a_clip[] = {"volume", "sound", "audio"};
    if (out.size() > 2 && out[0] == "its" && in(out[1], sounds_of_a_clip) &&
        std::ranges::none_of(out, [&](const std::string& w) { return in(w, named_things); })) {
        out[0] = "this";
        out.insert(out.begin() + 1, "clip");
    }
    // "आवाज़ हटा दो": the sound alone taken away, nothing else said, is the sound of the clip at hand, as "आवाज़ बंद
    // करो" mutes it.
    if (out.size() == 2 && in(out[0], sounds_of_a_clip) && out[1] == "remove")
        out.insert(out.begin(), {"this", "clip"});
    // "दूसरी क्लिप को 3 सेकंड कम करो": a clip or the title made so many seconds less or more is that much shorter or
    // longer; of a fade or a transition it is theirs.
    constexpr std::string_view lengthened[] = {"clip", "title"};
    constexpr std::string_view own_lengths[] = {"fade", "transition", "effect", "zoom", "freeze"};
    if (std::ranges::any_of(out, [&](const std::string& w) { return in(w, lengthened); }) &&
        std::ranges::none_of(out, [&](const std::string& w) { return in(w, own_lengths); }))
        for (std::size_t i = 2; i < out.size(); ++i)
            if (out[i - 1] == "seconds" && number_word_value(out[i - 2]) &&
                (out[i] == "reduce" || out[i] == "increase"))
                out[i] = out[i] == "reduce" ? "shorter" : "longer";
    std::erase(out, std::string());
    return out;
}

// "क्लिप्स के बीच ट्रांज़िशन लगाओ": a transition between the clips, none of them named, is between every two (the
// plural is written as its one in the request's words, and a transition sits between clips, never inside one).
Tokens with_between_clips_read(Tokens out) {
    constexpr std::string_view named[] = {"first", "second", "third", "fourth", "last",  "next", "previous",
                                          "and",   "it",     "this",  "its",    "every", "all"};
    const auto holds = [&](std::string_view w) { return std::ranges::find(out, w) != out.end(); };
    if (!holds("transition") || !holds("between") || !(holds("clip") || holds("clips")) ||
        std::ranges::any_of(out, [&](const std::string& w) { return in(w, named) || number_word_value(w); }))
        return out;
    // English says it first: "between clips".
    std::erase(out, std::string("between"));
    for (std::string& w : out)
        if (w == "clip" || w == "clips") w = "between clips";
    return out;
}

// "shuru se 10 second tak hatao", "10 second se end tak hata do": with no clip named, a span from the video's start to
// a time is the span from 0, and one from a time to the end is everything after it, where a clip's edge was trimmed.
Tokens with_video_edge_spans_read(Tokens out) {
    if (std::ranges::any_of(out, [](const std::string& w) { return w == "clip" || w == "clips"; })) return out;
    for (std::size_t i = 0; i + 4 < out.size(); ++i) {
        const bool time = number_word_value(out[i + 3]) && out[i + 4] == "seconds";
        if (out[i] == "start" && out[i + 1] == "from" && out[i + 2] == "to" && time) {
            out[i] = "from";
            out[i + 1] = "0";
            return out;
        }
        if (out[i] == "from" && number_word_value(out[i + 1]) && out[i + 2] == "seconds" && out[i + 3] == "end" &&
            out[i + 4] == "until") {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 3,
                      out.begin() + static_cast<std::ptrdiff_t>(i) + 5);
            out[i] = "everything after";
            return out;
        }
    }
    return out;
}

// The request's words, when it is Hindi: written in Devanagari, or holding a word or a phrase of the
// Hindi tables.
// A Devanagari verb in a form the tables do not write, as the form they do: the polite future ("कीजिएगा", "हटाइयेगा") is
// the polite request ("कीजिए"), and a causative ("हटवा दो", "लगवाइए": have it done) is the verb itself ("हटा दो").
std::string verb_in_a_form_read(std::string word) {
    constexpr std::string_view future = "\u0917\u093E", e = "\u090F", ye = "\u092F\u0947";
    if (word.ends_with(future)) {
        const std::string_view rest = std::string_view(word).substr(0, word.size() - future.size());
        if (rest.size() > 2 * e.size() && (rest.ends_with(e) || rest.ends_with(ye))) word.resize(rest.size());
    }
    // The regional request ("करियो", "लिखियो", "हटाइयो") is the polite one ("करिए"); "वीडियो" makes no word so.
    constexpr std::string_view regional[] = {"\u093F\u092F\u094B", "\u0907\u092F\u094B"};
    constexpr std::string_view helper = "\u0926\u0940\u091C\u093F\u090F";
    for (std::string_view ending : regional)
        if (word.ends_with(ending) && word.size() > ending.size() + 3) {
            const std::string polite =
                word.substr(0, word.size() - ending.size()) + std::string(ending.substr(0, 3)) + "\u090F";
            if (english_word(polite) || english_word_by_stem(polite) || polite == helper) return polite;
        }
    constexpr std::string_view caused = "\u0935\u093E", made = "\u093E";
    if (const std::size_t at = word.find(caused);
        // Two letters at least before it ("सवा" is a number).
        at != std::string::npos && at >= 6 && !english_word(word) && !english_word_by_stem(word)) {
        const std::string done = word.substr(0, at) + std::string(made) + word.substr(at + caused.size());
        if (english_word(done) || english_word_by_stem(done)) return done;
    }
    return word;
}

// "इसपे", "उसपर", "इसमे": "this" or "that" written together with the postposition of where on or in it; the
// postposition, or none for any other word.
std::optional<std::string> pronoun_of_a_joined_place(std::string_view word) {
    for (const std::string_view pronoun : {"\u0907\u0938", "\u0909\u0938"}) {
        if (!word.starts_with(pronoun)) continue;
        const std::string_view rest = word.substr(pronoun.size());
        for (const Postposition& p : {postpositions[0], postpositions[4]})
            if (!rest.empty() && std::ranges::find(p.hindi, rest) != p.hindi.end() &&
                static_cast<unsigned char>(rest[0]) >= 0x80)
                return std::string(rest);
    }
    return std::nullopt;
}

// "firse", "yahase", "shuruse": a word of place or time typed together with the postposition "se" (from, again); the
// word before it, or none for any other word ("chase", "close" are words of their own).
std::optional<std::string> word_of_a_joined_from(std::string_view word) {
    if (word.size() < 5 || !word.ends_with("se") || !latin_word(word)) return std::nullopt;
    const std::string front(word.substr(0, word.size() - 2));
    constexpr std::string_view places_and_times[] = {"here", "there",  "then",   "again",  "start", "beginning",
                                                     "end",  "now",    "before", "behind", "above", "below",
                                                     "top",  "bottom", "front",  "ahead",  "after"};
    const std::optional<std::string_view> english = english_word(front);
    if (english && in(*english, places_and_times)) return front;
    return std::nullopt;
}

// "सब-टाइटल", "फ़ेड-आउट": a Devanagari word written in two with a hyphen is one word where the tables know it whole;
// elsewhere the hyphen parts words ("धीरे-धीरे").
std::string with_hyphened_words_joined(std::string_view request) {
    std::string out;
    for (std::string_view w : base::split_white_space(request)) {
        std::string word(w);
        if (const std::size_t at = w.find('-'); at != std::string_view::npos && at > 0 && at + 1 < w.size() &&
                                                static_cast<unsigned char>(w[at - 1]) >= 0x80 &&
                                                static_cast<unsigned char>(w[at + 1]) >= 0x80) {
            std::string joined = word;
            joined.erase(at, 1);
            std::string bare = joined;
            while (!bare.empty() && std::string_view(",.?!").find(bare.back()) != std::string_view::npos)
                bare.pop_back();
            if (english_word(bare) || english_word_by_stem(bare) || loanword(bare)) word = std::move(joined);
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// "यहा से काटो": a word of place typed without the nasal mark at its end is that word; read by its stem, "यहा" would
// be "यह" (this). Only the places here and there: "कहा" (said) is no "कहाँ" (where).
std::string with_nasal_of_a_place_restored(std::string word) {
    if (!word.ends_with("\u093E") || english_word(word)) return word;
    for (std::string_view nasal : {std::string_view("\u0901"), std::string_view("\u0902")})
        if (const std::optional<std::string_view> english = english_word(word + std::string(nasal));
            english && (*english == "here" || *english == "there"))
            return word + std::string(nasal);
    return word;
}

// "सातवीं क्लिप", "5वें क्लिप": a number said as its ordinal before a clip noun places a clip, as "7th clip" does; read
// as the bare number it would be an amount ("सातवीं क्लिप का वॉल्यूम कम करो" sets no volume of 7).
std::optional<std::string> ordinal_placing_a_clip(std::string_view word, std::string_view next) {
    if (!(in(next, request_words::clip_nouns) || english_word(next) == std::optional<std::string_view>("clip")))
        return std::nullopt;
    if (!std::ranges::any_of(ordinal_endings, [&](std::string_view e) { return word.ends_with(e); }))
        return std::nullopt;
    const std::string n = ascii_digits(word);
    if (n.empty() || n.size() > 3 || !std::ranges::all_of(n, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(n);
    const int teen = value % 100;
    const int unit = value % 10;
    const char* suffix = teen >= 11 && teen <= 13 ? "th"
                         : unit == 1              ? "st"
                         : unit == 2              ? "nd"
                         : unit == 3              ? "rd"
                                                  : "th";
    return n + suffix;
}

std::optional<Tokens> hindi_words(std::string_view request) {
    const std::string p = prepare_text(with_hyphened_words_joined(request));
    Tokens t;
    bool hindi = false;
    int loose = 0;
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string_view w = words[at];
        for (char32_t c : base::decode_utf8(w))
            if (c >= 0x900 && c <= 0x97F) hindi = true;
        std::string word = ordinal_placing_a_clip(w, at + 1 < words.size() ? words[at + 1] : std::string_view())
                               .value_or(with_nasal_of_a_place_restored(verb_in_a_form_read(ascii_digits(w))));
        // A full stop ends a sentence here; inside a number it stays ("2.5").
        while (word.ends_with('.')) word.pop_back();
        if (word.empty()) continue;
        // "क्लिप नं. 3": the number's word is written short so, with its stop or without.
        if (word == "\u0928\u0902") word = "\u0928\u0902\u092C\u0930";
        // Any word of the Hindi tables marks the request as Hindi ("chapters bana do"), but one that is also
        // an everyday English word ("is", "band") does not alone: "the video is shaky" is English.
        if (in(word, english_too)) {
        } else if (in(word, hinglish_markers) || in(word, deed_markers)) {
            hindi = true;
        } else if (const std::optional<std::string_view> english = english_word(word)) {
            // "ending", "starting": a word of the tables spelled as its own English with an English ending is an
            // English word Hinglish borrows, which alone says nothing of the language ("the ending feels abrupt").
            if (!english->empty() && word.starts_with(*english)) ++loose;
            else hindi = true;
        } else if (english_word_by_stem(word)) {
            hindi = true;
        } else if (std::optional<std::string> place = pronoun_of_a_joined_place(word)) {
            // "इसपे": "इस पे", the pronoun and where on it.
            t.emplace_back(word.substr(0, word.size() - place->size()));
            word = std::move(*place);
            hindi = true;
        } else if (std::optional<std::string> front = word_of_a_joined_from(word)) {
            t.push_back(std::move(*front));
            word = "se";
            hindi = true;
        }
        t.push_back(std::move(word));
    }
    hindi = hindi || loose >= 2;
    // So does a phrase of the tables ("title fade hoke aaye").
    for (std::size_t i = 0; i < t.size() && !hindi; ++i) hindi = phrase_at(t, i).has_value();
    if (!hindi) return std::nullopt;
    return t;
}

// "kuch cool sa karo", "video ko cool bana do": "cool" typed in a Hindi sentence is praise (great), not the cool look,
// unless a look, a filter, a tone or a colour is named with it.
Tokens with_praise_read(Tokens t) {
    constexpr std::string_view looks[] = {"look", "filter", "tone", "colour", "color", "rang", "grade", "lut"};
    if (std::ranges::any_of(t, [&](const std::string& w) { return in(w, looks); })) return t;
    for (std::string& w : t)
        if (w == "cool") w = "great";
    return t;
}

// "jahan koi nahi bol raha wo kaat do", "jo umm bola hai usko hatao": after a clause of "jo" or "jahan" the pronoun
// that takes it up stands for what the clause names, not for the clip in hand; it goes, and the clause says it.
Tokens with_correlative_dropped(Tokens t) {
    constexpr std::string_view relatives[] = {"jo",  "jaha",  "jahan",   "jahaan", "jab",
                                              "jis", "jisme", "jismein", "jinme"};
    constexpr std::string_view correlatives[] = {"wo",   "woh",  "voh",  "use",   "usko",
                                                 "usse", "unko", "unhe", "wahan", "waha"};
    // "jo bol raha hu wo likho": inside a clause of what ("jo") the verb of saying tells what is said, never asks for
    // a voice; where or when one speaks ("jahan koi nahi bol raha") is left as it is.
    constexpr std::string_view saying[] = {"bol", "bolo", "bolta", "bolti", "bolte", "bolun", "boloon", "bolu"};
    bool related = false, what = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (in(t[i], relatives)) {
            related = true;
            what = t[i] == "jo";
        } else if (what && in(t[i], saying)) t[i] = "bola";
        else if (related && in(t[i], correlatives)) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i--));
            related = what = false;
        }
    }
    return t;
}

// "chhota sa short", "halki si music": "sa" and "si" after a word only soften it.
// "10 second hi rakho", "ek hi clip": "hi" after a word only stresses it (said first it is a greeting).
Tokens with_softeners_dropped(Tokens t) {
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] == "sa" || t[i] == "si" || t[i] == "hi" || t[i] == "hee")
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i--));
    return t;
}

// "आवाज़ में कहो 'Hello'", "jo kahe: ...", "इसे दोहराओ": the forms of "कहना" are the verb of saying, as those of
// "बोलना" are, and those of "दोहराना" repeating. Only the forms themselves: a word made on the same stem is another
// word ("कहानी" is a story, "कहाँ" where, "दोहरी" double).
Tokens with_saying_read(Tokens t) {
    constexpr std::string_view repeated[] = {"dohrao", "dohraao", "\u0926\u094B\u0939\u0930\u093E\u0913",
                                             "\u0926\u094B\u0939\u0930\u093E\u0907\u090F"};
    for (std::string& w : t)
        if (in(w, repeated)) w = "repeat";
    // "दोहरा दो": the stem with the verb's helper is the verb too, where "दोहरा" alone may be "double".
    constexpr std::string_view helpers[] = {"do", "dijiye", "\u0926\u094B", "\u0926\u0940\u091C\u093F\u090F",
                                            "\u0926\u0947\u0902"};
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if ((t[i] == "dohra" || t[i] == "\u0926\u094B\u0939\u0930\u093E") && in(t[i + 1], helpers)) t[i] = "repeat";
    constexpr std::string_view said[] = {"kaho",
                                         "kahiye",
                                         "\u0915\u0939\u094B",
                                         "\u0915\u0939\u0947\u0902",
                                         "\u0915\u0939\u093F\u090F",
                                         "\u0915\u0939\u0947"};
    for (std::string& w : t)
        if (in(w, said)) w = "bolo";
    // "ye line bulwao: hello", "voiceover se bulwa do": the causative of saying (have it said) asks for the same voice.
    constexpr std::string_view had_said[] = {"bulwao",  "bulvao",   "bulwaao", "bulwa",   "bulva",
                                             "bulwado", "bulwaiye", "bulwana", "bulwaen", "bulwayein"};
    // The same in Devanagari ("बुलवाओ", "कहलवाइए"), and Hinglish's "kahlwao".
    constexpr std::string_view had_said_devanagari[] = {"\u092C\u0941\u0932\u0935\u093E\u0913",
                                                        "\u092C\u0941\u0932\u0935\u093E\u0907\u090F",
                                                        "\u092C\u0941\u0932\u0935\u093E",
                                                        "\u0915\u0939\u0932\u0935\u093E\u0913",
                                                        "\u0915\u0939\u0932\u0935\u093E\u0907\u090F",
                                                        "\u0915\u0939\u0932\u0935\u093E",
                                                        "kahlwao",
                                                        "kehlwao"};
    for (std::string& w : t)
        if (in(w, had_said) || in(w, had_said_devanagari)) w = "bolo";
    // "वॉइसओवर डालो जो बोले: ...", "एक आवाज़ बोले 'Hi'": "बोले" after "जो"/"जिसमें" or before the quoted words is the
    // voice's saying (may it say), not the past "said" of "बोले हुए".
    constexpr std::string_view may_say[] = {"\u092C\u094B\u0932\u0947"};
    constexpr std::string_view which[] = {"\u091C\u094B", "\u091C\u093F\u0938\u092E\u0947\u0902"};
    for (std::size_t i = 1; i < t.size(); ++i)
        if (in(t[i], may_say) &&
            (in(t[i - 1], which) || (i + 1 < t.size() && without_quotes(t[i + 1]).data() != t[i + 1].data()))) {
            t[i] = "bolo";
            // "in which it says" is "that says".
            if (in(t[i - 1], which)) t[i - 1] = "jo";
        }
    return t;
}

// "recipe video ke liye template lagao", "fitness wala template use karo", "birthday template laga do": a template
// named by what it is for, in Hindi's order (the topic, its postposition, the template, then only the verb), and said
// to be used, is that template, as "use the recipe template" says it. Asked to be shown, found or wanted ("shaadi ke
// liye template dikhao"), it is a look through the templates for that topic ("show the shaadi templates"), which puts
// nothing on the video. The video itself is no topic ("is video ka template"), and a template said with other words
// after it is left to the other rules.
Tokens with_template_topic_read(Tokens t) {
    constexpr std::string_view templates[] = {"template", "templates", "templet", "templete", "templets"};
    constexpr std::string_view frames[] = {"liye", "ka", "ki", "ke", "wala", "wali", "wale", "waala", "vala", "jaisa"};
    constexpr std::string_view fillers[] = {"koi",  "ek",   "acha", "achha", "accha", "achchha", "badhiya",
                                            "mast", "nice", "good", "sa",    "si",    "naya",    "new"};
    constexpr std::string_view joined[] = {"wala", "wali", "wale", "waala", "waali", "waale", "vala", "vali", "vale"};
    constexpr std::string_view not_topics[] = {"video", "videos", "clip", "clips", "project", "vlog", "reel", "reels"};
    constexpr std::string_view asks[] = {
        "dhundho", "dhundo", "dhoondho", "dhoondo", "dhoondh", "dhundh", "dhundhna", "dikhao",  "dikha",  "dikhado",
        "dikhana", "kholo",  "khol",     "chahiye", "chaiye",  "chahie", "do",       "de",      "dena",   "dedo",
        "karo",    "kar",    "kro",      "kr",      "use",     "lagao",  "laga",     "find",    "search", "show",
        "open",    "hai",    "batao",    "btao",    "suggest", "please", "plz",      "pls",     "na",     "bhai",
        "yaar",    "ji",     "mujhe",    "koi",     "ek",      "apply",  "lagado",   "lagaiye", "lagaao"};
    constexpr std::string_view using_verbs[] = {"use", "lagao", "laga", "lagado", "lagaiye", "lagaao", "apply"};
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (!in(t[i], templates)) continue;
        std::size_t end = i + 1;
        while (end < t.size() && in(t[end], asks)) ++end;
        if (end < t.size() && t[end] != "aur") return t;
        const bool used =
            std::any_of(t.begin() + static_cast<std::ptrdiff_t>(i + 1), t.begin() + static_cast<std::ptrdiff_t>(end),
                        [&](const std::string& w) { return in(w, using_verbs); });
        std::size_t k = i;
        while (k > 0 && in(t[k - 1], fillers)) --k;
        const bool framed = k > 0 && in(t[k - 1], frames);
        // Without a postposition the words just before the template are its topic only where it is to be used.
        if (!framed && !used) return t;
        if (framed) --k;
        if (framed && t[k] == "liye" && k > 0 && t[k - 1] == "ke") --k;
        // The topic: the words before the postposition back to a word of the tables, a joiner inside left out.
        Tokens topic;
        std::size_t from = k;
        while (from > 0 && topic.size() < 3) {
            const std::string& w = t[from - 1];
            if (!in(w, joined) && (english_word(w) || english_word_by_stem(w) || number_word_value(w))) break;
            --from;
            if (!in(w, joined)) topic.insert(topic.begin(), w);
        }
        if (std::ranges::all_of(topic, [&](const std::string& w) { return in(w, not_topics); })) return t;
        Tokens out(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(from));
        out.emplace_back(used ? "use" : "show");
        out.emplace_back("the");
        out.insert(out.end(), topic.begin(), topic.end());
        out.emplace_back(used ? "template" : "templates");
        out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(end), t.end());
        return out;
    }
    return t;
}

// "जो अभी किया उसे पलट दो", "जो अनडू किया उसे दोबारा कर दो": what was just done, taken back, is an undo; what an
// undo took away, done again, is a redo. The clause and its pronoun name the last edit only, so nothing else may
// be said with them.
Tokens with_what_was_done_read(Tokens t) {
    constexpr std::string_view clause_words[] = {"\u0905\u092D\u0940", "\u092E\u0948\u0902\u0928\u0947",
                                                 "\u0905\u0928\u0921\u0942", "\u0935\u093E\u092A\u0938",
                                                 "\u0939\u092E\u0928\u0947"};
    constexpr std::string_view done[] = {"\u0915\u093F\u092F\u093E", "\u0915\u093F\u090F", "\u0915\u093F\u092F\u0947"},
                               taken = "\u0932\u093F\u092F\u093E";
    constexpr std::string_view tense[] = {"\u0925\u093E", "\u0925\u0940", "\u0939\u0948", "\u0917\u092F\u093E"};
    constexpr std::string_view pronoun[] = {"\u0909\u0938\u0947", "\u0935\u094B", "\u0909\u0938\u0915\u094B",
                                            "\u0935\u0939"};
    constexpr std::string_view take_back[] = {
        "\u092A\u0932\u091F",       "\u092A\u0932\u091F\u094B", "\u092A\u0932\u091F\u093F\u090F",
        "\u0935\u093E\u092A\u0938", "\u0930\u0926\u094D\u0926", "\u0905\u0928\u0921\u0942",
        "\u0939\u091F\u093E",       "\u0939\u091F\u093E\u0913", "\u0939\u091F\u093E\u0907\u090F"};
    constexpr std::string_view again[] = {"\u0926\u094B\u092C\u093E\u0930\u093E",
                                          "\u0926\u0941\u092C\u093E\u0930\u093E"};
    constexpr std::string_view then = "\u092B\u093F\u0930", from = "\u0938\u0947";
    constexpr std::string_view verb[] = {"\u0915\u0930\u094B",
                                         "\u0915\u0930",
                                         "\u0926\u094B",
                                         "\u0926\u0940\u091C\u093F\u090F",
                                         "\u0932\u094B",
                                         "\u0932\u0947",
                                         "\u0932\u0940\u091C\u093F\u090F",
                                         "\u0915\u0940\u091C\u093F\u090F",
                                         "\u0915\u0930\u093F\u090F",
                                         "\u0926\u0947\u0902",
                                         "\u0915\u0930\u0947\u0902"};
    if (t.size() < 4 || t[0] != "\u091C\u094B") return t;
    std::size_t k = 1;
    bool undone = false;
    for (; k < t.size() && in(t[k], clause_words); ++k)
        undone = undone || t[k] == "\u0905\u0928\u0921\u0942" || t[k] == "\u0935\u093E\u092A\u0938";
    if (k == t.size() || !(in(t[k], done) || (undone && t[k] == taken))) return t;
    for (++k; k < t.size() && in(t[k], tense); ++k) {}
    if (k < t.size() && in(t[k], pronoun)) ++k;
    if (k == t.size()) return t;
    std::size_t rest = k;
    if (undone && (in(t[k], again) || (t[k] == then && k + 1 < t.size() && t[k + 1] == from)))
        rest += in(t[k], again) ? 1 : 2;
    else if (!undone && in(t[k], take_back)) ++rest;
    else return t;
    if (!std::all_of(t.begin() + static_cast<std::ptrdiff_t>(rest), t.end(),
                     [&](const std::string& w) { return in(w, verb) || in(w, take_back); }))
        return t;
    return Tokens{undone ? "redo" : "undo"};
}

// "जो फ़िल्टर लगाया था उसे हटा दो", "जो म्यूज़िक मैंने डाला वो निकाल दो": a thing named in a clause of what was put
// on, then pointed at again, is that thing ("फ़िल्टर हटा दो"); the clause only says it is there.
Tokens with_thing_that_was_put_read(Tokens t) {
    constexpr std::string_view put[] = {
        "\u0932\u0917\u093E\u092F\u093E", "\u0932\u0917\u093E\u0908", "\u0932\u0917\u093E\u090F",
        "\u0932\u0917\u093E\u092F\u0947", "\u0921\u093E\u0932\u093E", "\u0921\u093E\u0932\u0940",
        "\u0921\u093E\u0932\u0947", "\u091C\u094B\u0921\u093E", "\u091C\u094B\u0921\u0940", "\u091C\u094B\u0921\u0947",
        // Done, of a change that stays on the clip ("जो क्रॉप किया था").
        "\u0915\u093F\u092F\u093E", "\u0915\u0940", "\u0915\u093F\u090F", "\u0915\u093F\u092F\u0947"};
    constexpr std::string_view tense[] = {"\u0925\u093E",       "\u0925\u0940",       "\u0925\u0947", "\u0939\u0948",
                                          "\u0939\u0948\u0902", "\u0917\u092F\u093E", "\u0917\u0908", "\u0917\u090F"};
    constexpr std::string_view pronoun[] = {"\u0935\u094B",       "\u0935\u0939",
                                            "\u0909\u0938\u0947", "\u0909\u0938\u0915\u094B",
                                            "\u0935\u0947",       "\u0909\u0928\u094D\u0939\u0947\u0902"};
    constexpr std::string_view who[] = {"\u0905\u092D\u0940", "\u092E\u0948\u0902\u0928\u0947",
                                        "\u0939\u092E\u0928\u0947", "\u092A\u0939\u0932\u0947"};
    constexpr std::string_view things[] = {"look",       "filter", "music",    "song",      "title",     "text",
                                           "transition", "effect", "captions", "subtitles", "voiceover", "sticker",
                                           "narration",  "crop",   "mask",     "blur"};
    const auto thing = [&](const std::string& w) {
        const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
        const std::optional<std::string> borrowed = english ? std::nullopt : loanword(w);
        return (english && in(*english, things)) || (borrowed && in(*borrowed, things));
    };
    if (t.size() < 5 || t[0] != "\u091C\u094B") return t;
    std::size_t k = 1;
    while (k < t.size() && in(t[k], who)) ++k;
    const std::size_t from = k;
    while (k < t.size() && thing(t[k])) ++k;
    const std::size_t to = k;
    while (k < t.size() && in(t[k], who)) ++k;
    if (to == from || k >= t.size() || !in(without_nukta(t[k]), put)) return t;
    for (++k; k < t.size() && in(t[k], tense);) ++k;
    if (k + 1 >= t.size() || !in(t[k], pronoun)) return t;
    Tokens out(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to));
    out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(k + 1), t.end());
    return out;
}

// The words of a clause that names the undo ("jo maine undo kiya tha", "undo ko", "उसे"), and "phir se" (again).
constexpr std::string_view undo_clause_words[] = {"ko",
                                                  "kiya",
                                                  "kia",
                                                  "kiye",
                                                  "tha",
                                                  "thi",
                                                  "hai",
                                                  "wo",
                                                  "woh",
                                                  "usko",
                                                  "use",
                                                  "wala",
                                                  "wali",
                                                  "jo",
                                                  "maine",
                                                  "abhi",
                                                  "\u0915\u094B",
                                                  "\u0915\u093F\u092F\u093E",
                                                  "\u0915\u093F\u090F",
                                                  "\u0915\u093F\u092F\u0947",
                                                  "\u0925\u093E",
                                                  "\u0925\u0940",
                                                  "\u0939\u0948",
                                                  "\u0935\u094B",
                                                  "\u0935\u0939",
                                                  "\u0909\u0938\u0915\u094B",
                                                  "\u0909\u0938\u0947",
                                                  "\u0935\u093E\u0932\u093E",
                                                  "\u0935\u093E\u0932\u0940",
                                                  "\u091C\u094B",
                                                  "\u092E\u0948\u0902\u0928\u0947",
                                                  "\u0905\u092D\u0940"};
constexpr std::string_view again_then_words[] = {"phir", "fir", "\u092B\u093F\u0930"};
constexpr std::string_view again_from_words[] = {"se", "\u0938\u0947"};

// "undo ko wapas lao", "जो अनडू किया वो वापस लाओ": what an undo took away brought back is a redo, so the undo named as
// the thing brought back is no step of its own. Both scripts read alike.
// "undo ko wapas karo", "jo undo kiya tha wo dobara kr do", "undo wala change dobara lagao": the undo itself taken back
// ("wapas" with the do-verb, which alone takes back the last edit) or the undone change done again is the redo; the
// words naming the undo go, the verb is the redo's. "wapas redo kr do": back, said before the redo, adds nothing to it.
// Any other request naming the undo is left as said.
Tokens with_undo_taken_back_or_done_again_read(Tokens t) {
    constexpr std::string_view back[] = {"wapas", "vapas", "waapas", "vaapas", "\u0935\u093E\u092A\u0938"};
    constexpr std::string_view again[] = {"dobara", "dubara", "\u0926\u094B\u092C\u093E\u0930\u093E",
                                          "\u0926\u0941\u092C\u093E\u0930\u093E"};
    const auto is_undo = [](const std::string& w) {
        return w == "undo" || (!latin_word(w) && english_word(w) == std::optional<std::string_view>("undo"));
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (in(t[i], back) && t[i + 1] == "redo") {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
            return t;
        }
    if (std::ranges::none_of(t, is_undo)) return t;
    // What the undo undid and its clause ("jo maine undo kiya tha", "undo wala change", "wahi"), and the redo said
    // after it.
    // Beyond the clause's words, the undone change named ("undo wala change", "wahi") and the redo said after it.
    constexpr std::string_view more_of_the_undo[] = {"wale",
                                                     "wahi",
                                                     "change",
                                                     "badlav",
                                                     "kaam",
                                                     "redo",
                                                     "\u0935\u0939\u0940",
                                                     "\u092C\u0926\u0932\u093E\u0935",
                                                     "\u0915\u093E\u092E"};
    const auto of_it = [&](const std::string& w) {
        return is_undo(w) || in(w, undo_clause_words) || in(w, more_of_the_undo);
    };
    // The do-verb and the verb of putting, which take the undo back or do its change again.
    constexpr std::string_view verbs[] = {"make", "add"};
    constexpr std::string_view tags[] = {"please", "plz", "pls", "yaar", "bhai", "na"};
    const auto verb_at = [&](std::size_t i) {
        const std::optional<std::string_view> english = english_word(t[i]);
        return english && in(*english, verbs);
    };
    // Only the undo's words and the verb's helpers may stand around back or again and its verb: anything else names
    // another thing.
    Tokens out;
    bool read = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // "phir se": again in two words.
        const std::size_t again_length =
            in(t[i], again_then_words) && i + 1 < t.size() && in(t[i + 1], again_from_words)
                ? 2
                : (in(t[i], again) ? 1 : 0);
        if (!read && (in(t[i], back) || again_length > 0)) {
            std::size_t verb = i + std::max<std::size_t>(again_length, 1);
            while (verb < t.size() && of_it(t[verb])) ++verb;
            if (verb == t.size() || !verb_at(verb)) return t;
            out.emplace_back("redo");
            out.emplace_back("karo");
            i = verb;
            read = true;
        } else if (in(t[i], verb_helpers) || in(t[i], tags)) {
            out.push_back(t[i]);
        } else if (!of_it(t[i])) {
            return t;
        }
    }
    return read ? out : t;
}

Tokens with_undo_brought_back_read(Tokens t) {
    constexpr std::string_view back[] = {"wapas", "vapas", "waapas", "vaapas", "\u0935\u093E\u092A\u0938"};
    // Brought back (ला-), never taken back (ले/लो), which is the undo itself.
    constexpr std::string_view bring[] = {"lao",
                                          "laao",
                                          "la",
                                          "le",
                                          "lana",
                                          "\u0932\u093E\u0913",
                                          "\u0932\u093E",
                                          "\u0932\u093E\u0928\u093E",
                                          "\u0932\u093E\u0907\u090F"};
    // Done again ("फिर से करो") is brought back as well.
    const auto brings_back = [&] {
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
            if ((in(t[i], back) && in(t[i + 1], bring)) ||
                (in(t[i], again_then_words) && in(t[i + 1], again_from_words)))
                return true;
        return false;
    };
    const auto undo = std::ranges::find_if(t, [](const std::string& w) {
        return w == "undo" || (!latin_word(w) && english_word(w) == std::optional<std::string_view>("undo"));
    });
    if (undo != t.end() && brings_back()) {
        // Done again with its own verb ("phir se lagao") is read whole; only the brought-back words go here.
        if (Tokens whole = with_undo_taken_back_or_done_again_read(t); whole != t) return whole;
        auto from = undo, to = undo + 1;
        while (from != t.begin() && in(*(from - 1), undo_clause_words)) --from;
        while (to != t.end() && in(*to, undo_clause_words)) ++to;
        t.erase(from, to);
    } else {
        t = with_undo_taken_back_or_done_again_read(std::move(t));
    }
    return t;
}

// "do baar chalao", "दो बार दिखाओ", "दोबारा चलाओ": a clip played again is repeated, in both scripts, once the undo
// brought back is read.
Tokens with_undone_and_again_read(Tokens t) {
    t = with_undo_brought_back_read(std::move(t));
    constexpr std::string_view then[] = {"phir", "fir", "\u092B\u093F\u0930"};
    constexpr std::string_view from_word[] = {"se", "\u0938\u0947"};
    // Put or shown twice ("do baar lagao", "do baar dikhao") is played twice: repeated too.
    constexpr std::string_view play[] = {"chalao", "chala", "chalado", "chalana", "play", "lagao", "laga", "dikha",
                                         "daalo", "dalo", "dikhao", "\u091A\u0932\u093E\u0913", "\u091A\u0932\u093E",
                                         "\u091A\u0932\u093E\u0907\u090F", "\u091A\u0932\u093E\u0928\u093E",
                                         "\u091A\u0932\u0928\u0940", "\u091A\u0932\u0947",
                                         "\u0926\u093F\u0916\u093E\u0913", "\u0926\u093F\u0916\u093E\u0907\u090F",
                                         // Sounded ("दो बार बजाओ"), said of a clip.
                                         "\u092C\u091C\u093E\u0913", "\u092C\u091C\u0947"};
    constexpr std::string_view sounded[] = {"\u092C\u091C\u093E\u0913", "\u092C\u091C\u0947"};
    constexpr std::string_view times_of[] = {"do", "2", "teen", "3", "\u0926\u094B", "\u0924\u0940\u0928"};
    constexpr std::string_view time_word[] = {"baar", "\u092C\u093E\u0930"};
    constexpr std::string_view one[] = {"ek", "1", "\u090F\u0915"};
    constexpr std::string_view more[] = {"aur", "\u0914\u0930"};
    constexpr std::string_view again[] = {"dobara", "dubara", "\u0926\u094B\u092C\u093E\u0930\u093E",
                                          "\u0926\u0941\u092C\u093E\u0930\u093E"};
    // "ek baar aur", "एक बार और": once more, said before the verb or after it.
    const auto once_more_at = [&](std::size_t i) {
        return i + 2 < t.size() && in(t[i], one) && in(t[i + 1], time_word) && in(t[i + 2], more);
    };
    // "लगातार दो बार": twice in a row is twice.
    constexpr std::string_view in_a_row[] = {"lagatar", "lagaatar", "\u0932\u0917\u093E\u0924\u093E\u0930"};
    // "ये क्लिप (एक बार) फिर से चले": a clip named, played again, as "dobara" says it.
    const auto a_clip = [&](const std::string& w) {
        const std::optional<std::string_view> english = english_word(w);
        return english == std::optional<std::string_view>("clip") || english == std::optional<std::string_view>("it");
    };
    const auto again_at = [&](std::size_t i) {
        if (in(t[i], again)) return i + 1;
        const bool clip_named = std::any_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(i), a_clip);
        return clip_named && i + 2 < t.size() && in(t[i], then) && in(t[i + 1], from_word) ? i + 2 : t.size();
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (in(t[i], in_a_row) && i + 1 < t.size() && in(t[i + 1], times_of))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
        // "एक बार फिर से": once again is again.
        if (i + 3 < t.size() && in(t[i], one) && in(t[i + 1], time_word) && in(t[i + 2], then) &&
            in(t[i + 3], from_word))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        const bool times = i + 2 < t.size() && in(t[i], times_of) && in(t[i + 1], time_word);
        const std::size_t verb = once_more_at(i) ? i + 3 : times ? i + 2 : again_at(i);
        if (verb >= t.size() || !in(t[verb], play)) continue;
        if (in(t[verb], sounded) && !std::any_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(i), a_clip))
            continue;
        std::size_t end = verb + 1;
        if (once_more_at(end)) end += 3;
        // "दो बार चलनी चाहिए": the wish adds nothing to the step.
        constexpr std::string_view wished[] = {"chahiye", "\u091A\u093E\u0939\u093F\u090F"};
        if (end < t.size() && in(t[end], wished)) ++end;
        // "subtitles dobara laga do", "music phir se daalo": a thing that is no clip, put again, is put once more (its
        // own step); only a clip is repeated.
        constexpr std::string_view putting[] = {"lagao", "laga", "daalo", "dalo"};
        constexpr std::string_view no_clips[] = {"subtitles",  "captions", "music",  "title",    "text",
                                                 "transition", "filter",   "effect", "voiceover"};
        const auto no_clip = [&](const std::string& w) {
            const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
            return in(w, no_clips) || (english && in(*english, no_clips));
        };
        if (in(t[verb], putting) && std::any_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(i), no_clip)) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(verb));
            break;
        }
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(end));
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(i), "repeat");
        break;
    }
    return t;
}

// "दूसरी क्लिप को लूप करो", "is clip ko loop karo": a clip looped plays again after itself, so it is repeated, wherever
// Hindi puts the verb; a sound looped ("म्यूज़िक लूप करो") is no clip repeated and stays as said.
Tokens with_clip_looped_read(Tokens t) {
    constexpr std::string_view clips[] = {"clip", "clips", "it", "this"};
    constexpr std::string_view sounds[] = {"music", "song", "audio", "sound", "voiceover", "narration"};
    const auto reads_as = [](const std::string& w, std::span<const std::string_view> list) {
        const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
        const std::optional<std::string> name = latin_word(w) || english ? std::nullopt : loanword(w);
        return in(w, list) || (english && in(*english, list)) || (name && in(*name, list));
    };
    const auto loop =
        std::ranges::find_if(t, [](const std::string& w) { return english_word(w) == "loop" || w == "loop"; });
    if (loop == t.end() || std::ranges::none_of(t, [&](const std::string& w) { return reads_as(w, clips); }) ||
        std::ranges::any_of(t, [&](const std::string& w) { return reads_as(w, sounds); }))
        return t;
    *loop = "repeat";
    return t;
}

// "जो बोला गया है उसके सबटाइटल डालो", "बोले हुए शब्दों को स्क्रीन पर लिखो": what is said (a participle of saying, with
// its "jo", its "है" and its nouns) is the speech; its captions made, or the speech written on the screen with nothing
// else asked, are the captions from the speech. Anything else asked of it is left as said.
Tokens with_what_is_said_read(Tokens t) {
    constexpr std::string_view said[] = {
        "\u092C\u094B\u0932\u093E", "\u092C\u094B\u0932\u0947", "\u092C\u094B\u0932\u0940", "bola", "bole", "boli"};
    constexpr std::string_view passive[] = {"\u0917\u092F\u093E",
                                            "\u0917\u0908",
                                            "\u0917\u090F",
                                            "\u0939\u0941\u0906",
                                            "\u0939\u0941\u090F",
                                            "\u0939\u0941\u0908",
                                            "\u091C\u093E",
                                            "gaya",
                                            "gayi",
                                            "hua",
                                            "hue",
                                            "ja"};
    // The words that may close the phrase: going on, is/was, its nouns (words, things said) and its pronoun.
    constexpr std::string_view closing[] = {"\u0930\u0939\u093E",
                                            "\u0930\u0939\u0940",
                                            "\u0930\u0939\u0947",
                                            "\u0939\u0948",
                                            "\u0925\u093E",
                                            "\u0939\u0948\u0902",
                                            "\u0936\u092C\u094D\u0926",
                                            "\u0936\u092C\u094D\u0926\u094B\u0902",
                                            "\u092C\u093E\u0924\u0947\u0902",
                                            "\u092C\u093E\u0924\u094B\u0902",
                                            "\u0909\u0938\u0915\u0947",
                                            "\u0909\u0938\u0915\u093E",
                                            "\u0909\u0938\u0915\u0940",
                                            "\u0909\u0938\u0947",
                                            "\u0935\u094B",
                                            "\u0935\u0939",
                                            "raha",
                                            "rahi",
                                            "hai",
                                            "tha",
                                            "shabd",
                                            "shabdon",
                                            "uske",
                                            "uska",
                                            "use",
                                            "wo",
                                            "woh"};
    constexpr std::string_view which[] = {"\u091C\u094B", "jo"};
    constexpr std::string_view write[] = {"\u0932\u093F\u0916\u094B", "\u0932\u093F\u0916",
                                          "\u0932\u093F\u0916\u093F\u090F", "likho", "likh"};
    // The place the words go and the helpers: nothing else asked of the speech.
    constexpr std::string_view placing[] = {"\u0915\u094B",
                                            "\u0938\u094D\u0915\u094D\u0930\u0940\u0928",
                                            "\u092A\u0930",
                                            "\u0928\u0940\u091A\u0947",
                                            "\u0935\u0940\u0921\u093F\u092F\u094B",
                                            "\u092E\u0947\u0902",
                                            "\u0926\u094B",
                                            "\u0926\u0940\u091C\u093F\u090F",
                                            "ko",
                                            "screen",
                                            "pe",
                                            "par",
                                            "neeche",
                                            "niche",
                                            "video",
                                            "mein",
                                            "do",
                                            "dijiye"};
    constexpr std::string_view caption_nouns[] = {"captions", "caption", "subtitles", "subtitle"};
    const auto captions_named = [&](const std::string& w) {
        const std::optional<std::string_view> english = english_word(w);
        const std::optional<std::string> name = latin_word(w) || english ? std::nullopt : loanword(w);
        return (english && in(*english, caption_nouns)) || (name && in(*name, caption_nouns)) || in(w, caption_nouns);
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!in(t[i], said) || !in(t[i + 1], passive)) continue;
        const std::size_t from = i > 0 && in(t[i - 1], which) ? i - 1 : i;
        std::size_t to = i + 2;
        while (to < t.size() && in(t[to], closing)) ++to;
        Tokens rest(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(from));
        rest.insert(rest.end(), t.begin() + static_cast<std::ptrdiff_t>(to), t.end());
        // Its captions made: the caption noun, its possessive and a verb of making, nothing else.
        constexpr std::string_view making[] = {"add", "make"};
        const auto of_the_captions = [&](const std::string& w) {
            const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
            return captions_named(w) || in(w, of_words) || in(w, placing) || in(w, verb_helpers) ||
                   (english && in(*english, making));
        };
        if (std::ranges::any_of(rest, captions_named) && std::ranges::all_of(rest, of_the_captions)) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(from) + 1, t.begin() + static_cast<std::ptrdiff_t>(to));
            t[from] = "speech";
            return t;
        }
        const bool written = std::ranges::any_of(rest, [&](const std::string& w) { return in(w, write); });
        if (written && std::ranges::all_of(rest, [&](const std::string& w) { return in(w, write) || in(w, placing); }))
            return {"add", "captions", "of", "the", "speech"};
        return t;
    }
    return t;
}

// "bhai ek kaam karo, music hata do": "do one thing" only asks to listen before the request; its "kaam" (work) is no
// "kam" (less).
Tokens with_lead_in_dropped(Tokens t) {
    constexpr std::string_view ones[] = {"ek", "mera", "meri", "ye", "yeh"};
    constexpr std::string_view works[] = {"kaam", "kam", "kaaam"};
    constexpr std::string_view done[] = {"karo",   "kar",    "kro",    "kr",    "kardo", "krdo", "karna",
                                         "karoge", "kijiye", "karein", "karen", "karde", "do",   "please"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!in(t[i], ones) || !in(t[i + 1], works) || !in(t[i + 2], done)) continue;
        std::size_t end = i + 3;
        while (end < t.size() && in(t[end], done)) ++end;
        if (end == t.size()) return t;
        erase_tokens(t, i, end - i);
        return t;
    }
    return t;
}

// "galti ho gayi undo karo", "oops galat ho gaya clip wapas lao": a mistake owned before the request, with no comma
// after it, says only why; the request is what follows, as it is after a comma.
Tokens with_mistake_owned_first_dropped(Tokens t) {
    constexpr std::string_view openers[] = {"oops", "arre", "arey", "ye", "yeh", "sorry", "yaar"};
    constexpr std::string_view mistakes[] = {"galti", "galat", "gadbad", "mistake"};
    constexpr std::string_view became[] = {"gayi", "gaya", "gyi", "gya", "gai"};
    constexpr std::string_view became_joined[] = {"hogayi", "hogyi", "hogaya", "hogya"};
    std::size_t i = 0;
    while (i < t.size() && in(t[i], openers)) ++i;
    if (i >= t.size() || !in(t[i], mistakes)) return t;
    std::size_t end = 0;
    if (i + 1 < t.size() && in(t[i + 1], became_joined)) end = i + 2;
    else if (i + 2 < t.size() && t[i + 1] == "ho" && in(t[i + 2], became)) end = i + 3;
    if (end == 0 || end >= t.size()) return t;
    erase_tokens(t, 0, end);
    return t;
}

// "ye clip nahi chahiye", "music nahi chahiye, hata do": a thing said not to be wanted, with nothing else asked of
// it, is taken away; "mute nahi chahiye" or "captions mat banao" refuse a step, they take nothing away.
Tokens with_unwanted_things_read(Tokens t) {
    constexpr std::string_view nots[] = {
        "nahi", "nahin", "nhi", "nai", "ni", "\u0928\u0939\u0940\u0902", "\u0928\u0939\u0940"};
    constexpr std::string_view wanted[] = {"chahiye", "chaiye", "chahie", "\u091A\u093E\u0939\u093F\u090F",
                                           "\u091A\u093E\u0939\u093F\u092F\u0947"};
    constexpr std::string_view things[] = {"it",      "this",      "that",       "clip",      "clips",    "music",
                                           "song",    "captions",  "caption",    "subtitles", "subtitle", "title",
                                           "text",    "voiceover", "narration",  "effect",    "filter",   "transition",
                                           "sticker", "shape",     "first",      "second",    "third",    "fourth",
                                           "last",    "all",       "everything", "background"};
    constexpr std::string_view removing[] = {"hatao",
                                             "hata",
                                             "htao",
                                             "hatado",
                                             "delete",
                                             "remove",
                                             "nikalo",
                                             "kaato",
                                             "\u0939\u091F\u093E\u0913",
                                             "\u0939\u091F\u093E",
                                             "\u0928\u093F\u0915\u093E\u0932\u094B",
                                             "\u0928\u093F\u0915\u093E\u0932",
                                             "\u092E\u093F\u091F\u093E\u0913",
                                             "\u092E\u093F\u091F\u093E",
                                             "\u0915\u093E\u091F\u094B",
                                             "\u0921\u093F\u0932\u0940\u091F"};
    // "X की ज़रूरत नहीं (है)": not needed is not wanted; "नहीं चाहिए मुझे": who wants it may be said last.
    constexpr std::string_view need[] = {"zarurat", "zaroorat", "jarurat", "\u091C\u093C\u0930\u0942\u0930\u0924",
                                         "\u091C\u0930\u0942\u0930\u0924"};
    constexpr std::string_view is_words[] = {"hai", "\u0939\u0948"};
    // "subtitles ki koi zarurat nahi": no need of any is no need.
    constexpr std::string_view any_of_it[] = {"koi", "\u0915\u094B\u0908"};
    for (std::size_t i = 2; i + 1 < t.size(); ++i)
        if (in(t[i], need) && in(t[i - 1], any_of_it) && in(t[i - 2], of_words) && in(t[i + 1], nots)) {
            erase_tokens(t, i - 1, 1);
            break;
        }
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (in(t[i], need) && in(t[i + 1], nots) && in(t[i - 1], of_words)) {
            t[i - 1] = t[i + 1];
            t[i] = "\u091A\u093E\u0939\u093F\u090F";
            erase_tokens(t, i + 1, i + 2 < t.size() && in(t[i + 2], is_words) ? 2 : 1);
            break;
        }
    if (t.size() > 2 && (t.back() == "mujhe" || t.back() == "\u092E\u0941\u091D\u0947")) t.pop_back();
    // The thing pointed at again before the verb that takes it away ("उसे हटाइए").
    constexpr std::string_view again[] = {"use",
                                          "usko",
                                          "ise",
                                          "isko",
                                          "\u0909\u0938\u0947",
                                          "\u0909\u0938\u0915\u094B",
                                          "\u0907\u0938\u0947",
                                          "\u0907\u0938\u0915\u094B"};
    const auto removes = [&](const std::string& w) {
        return in(w, removing) ||
               (!latin_word(w) && english_word_by_stem(w) == std::optional<std::string_view>("remove"));
    };
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (!in(t[i], nots) || !in(t[i + 1], wanted)) continue;
        // "ye clip nahi chahiye, hata do": what to do with it said after.
        const std::size_t verb = i + 2 < t.size() && in(t[i + 2], again) ? i + 3 : i + 2;
        if (verb < t.size() && removes(t[verb])) {
            erase_tokens(t, i, verb - i);
            return t;
        }
        if (i + 2 != t.size()) return t;
        // "mujhe ye nahi chahiye": "this" alone may be the last change as well as the clip, so a thing is named.
        bool named = false;
        for (std::size_t k = 0; k < i; ++k) {
            // A thing's English name written in Devanagari ("सबटाइटल") is that thing.
            const std::optional<std::string> name = latin_word(t[k]) ? std::nullopt : loanword(t[k]);
            const std::string_view english = english_word(t[k]).value_or(name ? std::string_view(*name) : t[k]);
            // "अंत वाली क्लिप": an edge and "wali" may say which clip, but name no thing of their own.
            constexpr std::string_view which[] = {"end", "start"};
            if (!english.empty() && t[k] != "ko" && t[k] != "mujhe" && t[k] != "\u0915\u094B" &&
                t[k] != "\u092E\u0941\u091D\u0947" && !in(t[k], of_words) && !in(english, things) &&
                !in(english, which) && !in(t[k], postpositions[1].hindi))
                return t;
            named = named || (in(english, things) && english != "it" && english != "this" && english != "that");
        }
        if (!named) return t;
        t.resize(i);
        t.emplace_back("hatao");
        return t;
    }
    return t;
}

// "gaana tez bajao", "music dheere se bajao": a pace said of sounding a thing (bajana), not of running it (chalana), is
// how loud it sounds, so it is read as said of its sound ("gaana awaaz tez bajao").
Tokens with_pace_of_sounding_read(Tokens t) {
    constexpr std::string_view paces[] = {"tez",
                                          "tej",
                                          "teez",
                                          "dheere",
                                          "dhire",
                                          "dheeme",
                                          "dheema",
                                          "dheemi",
                                          "\u0924\u0947\u091C\u093C",
                                          "\u0924\u0947\u091C",
                                          "\u0927\u0940\u0930\u0947"};
    constexpr std::string_view soundings[] = {"bajao",
                                              "bajaao",
                                              "baja",
                                              "bajado",
                                              "bajana",
                                              "bajaiye",
                                              "bajne",
                                              "\u092C\u091C\u093E\u0913",
                                              "\u092C\u091C\u093E"};
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!in(t[i], paces)) continue;
        const std::size_t verb = i + 1 < t.size() && t[i + 1] == "se" ? i + 2 : i + 1;
        if (verb >= t.size() || !in(t[verb], soundings)) continue;
        if (i > 0 && (t[i - 1] == "awaaz" || t[i - 1] == "volume")) continue;
        // "dheere se": the manner's "se" is no place it starts from.
        if (verb == i + 2) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(i), "awaaz");
        ++i;
    }
    return t;
}

// "तीसरी क्लिप की आवाज़ नहीं चाहिए", "आखिरी क्लिप में कोई आवाज़ न हो", "iski awaaz nahi chahiye": a thing's sound said
// not to be wanted, or wished away, ends the request: the thing is muted. The sound is the thing's own only through
// its possessive or "in" (or a pronoun that holds one), so "तेज़ आवाज़ नहीं चाहिए" (a quality of the sound) is not.
Tokens with_sound_not_wanted_read(Tokens t) {
    constexpr std::string_view nots[] = {
        "nahi", "nahin", "nhi", "ni", "na", "\u0928\u0939\u0940\u0902", "\u0928\u0939\u0940", "\u0928", "\u0928\u093E"};
    // What may follow the negation: a wish ("चाहिए"), a "be" ("हो", "होनी चाहिए") and who wishes it ("मुझे").
    constexpr std::string_view wished[] = {
        "chahiye", "chaiye", "chahie", "ho", "hona", "honi", "mujhe", "\u091A\u093E\u0939\u093F\u090F",
        "\u091A\u093E\u0939\u093F\u092F\u0947", "\u0939\u094B", "\u0939\u094B\u0928\u093E", "\u0939\u094B\u0928\u0940",
        // A sound "comes" where it is heard ("आवाज़ नहीं आनी चाहिए").
        "\u0906\u0928\u0940", "\u0906\u0928\u093E", "\u0906\u090F", "\u092E\u0941\u091D\u0947"};
    constexpr std::string_view postpositions[] = {
        "ki", "ka", "ke", "mein", "me", "main", "\u0915\u0940", "\u0915\u093E", "\u0915\u0947", "\u092E\u0947\u0902"};
    constexpr std::string_view pronouns[] = {"iski",
                                             "iska",
                                             "isme",
                                             "ismein",
                                             "uski",
                                             "\u0907\u0938\u0915\u0940",
                                             "\u0907\u0938\u0915\u093E",
                                             "\u0907\u0938\u092E\u0947\u0902",
                                             "\u0909\u0938\u0915\u0940"};
    constexpr std::string_view any_word[] = {"koi", "\u0915\u094B\u0908"};
    constexpr std::string_view sounds[] = {"sound", "volume", "audio"};
    const auto is_sound = [&](const std::string& w) {
        const std::optional<std::string_view> english = english_word(w);
        const std::optional<std::string> name = latin_word(w) || english ? std::nullopt : loanword(w);
        return in(w, sounds) || (english && in(*english, sounds)) || (name && in(*name, sounds));
    };
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (!is_sound(t[i]) || !in(t[i + 1], nots)) continue;
        std::size_t end = i + 2;
        while (end < t.size() && in(t[end], wished)) ++end;
        if (end != t.size()) return t;
        const std::size_t from = in(t[i - 1], any_word) ? i - 1 : i;
        // A pronoun that holds its possessive is the thing itself; a postposition goes with the sound.
        if (from == 0 || !(in(t[from - 1], pronouns) || (from >= 2 && in(t[from - 1], postpositions)))) return t;
        t.resize(in(t[from - 1], pronouns) ? from : from - 1);
        t.emplace_back("mute");
        return t;
    }
    return t;
}

// "गाने के बोल बदलो": after a possessive, "बोल" is a noun, the words of a song, not the verb of saying.
Tokens with_words_of_a_song_read(Tokens t) {
    constexpr std::string_view said[] = {"bol", "\u092C\u094B\u0932"};
    for (std::size_t i = 1; i < t.size(); ++i)
        if (in(t[i], said) && in(t[i - 1], of_words)) t[i] = "lyrics";
    return t;
}

// "subtitles band karo", "सबटाइटल बंद करो": what has no sound switched off ("band", elsewhere the sound's) is taken
// away. A word is told by what it reads as, so both scripts and every spelling of the names are one.
Tokens with_switched_off_read(Tokens t) {
    constexpr std::string_view silent[] = {"captions",    "caption", "subtitles", "subtitle",  "subs",    "title",
                                           "text",        "effect",  "effects",   "filter",    "filters", "transition",
                                           "transitions", "zoom",    "look",      "animation", "shadow",  "outline"};
    constexpr std::string_view sounding[] = {"music", "gaana", "gaane", "song",      "awaaz",  "awaz", "aawaz",
                                             "audio", "sound", "voice", "voiceover", "volume", "clip", "video"};
    const auto reads_as = [](const std::string& w, std::span<const std::string_view> list) {
        if (in(w, list)) return true;
        if (const std::optional<std::string_view> english = english_word(w)) return in(*english, list);
        const std::optional<std::string> name = latin_word(w) ? std::nullopt : loanword(w);
        return name && in(*name, list);
    };
    if (std::ranges::any_of(t, [&](const std::string& w) { return reads_as(w, sounding); })) return t;
    // "captions off kr do", "title ki shadow off karo", "effect off karo": the English switch said after a thing with
    // no sound takes it away, as "band" does.
    // Only the switch the request ends with, its do-verb after it: "off the end" keeps its English.
    // The switch and its do-verb in either script ("captions off कर दो", "कैप्शन ऑफ़ करो").
    constexpr std::string_view done[] = {"kar",
                                         "karo",
                                         "kr",
                                         "kro",
                                         "kardo",
                                         "krdo",
                                         "karein",
                                         "karen",
                                         "kijiye",
                                         "do",
                                         "\u0915\u0930",
                                         "\u0915\u0930\u094B",
                                         "\u0915\u0930\u0947\u0902",
                                         "\u0915\u0940\u091C\u093F\u090F",
                                         "\u0915\u0940\u091C\u093F\u092F\u0947"};
    constexpr std::string_view off[] = {"off", "\u0911\u092B", "\u0911\u092B\u093C"};
    for (std::size_t i = 1; i < t.size(); ++i)
        if (in(t[i], off) && (i + 1 == t.size() || in(t[i + 1], done))) t[i] = "hatao";
    if (std::ranges::none_of(t, [&](const std::string& w) { return reads_as(w, silent); })) return t;
    for (std::string& w : t)
        if (w == "band" || w == "bandh" || w == "\u092C\u0902\u0926") w = "hatao";
    return t;
}

// "बिना आवाज़ के गाना डालो", "दूसरी क्लिप बिना साउंड के चलाओ": "बिना X के" (or "वाला") says how a thing is, never a
// step of its own. Before a thing that is added it is the kind of that thing, which no step adds: only "बिना" stays,
// unread, so the request is the writer's. Said of a thing in hand, without its sound is that thing muted, whichever
// word names the sound.
Tokens with_manner_without_read(Tokens t) {
    constexpr std::string_view without[] = {"\u092C\u093F\u0928\u093E", "bina"};
    constexpr std::string_view adverbial[] = {"\u0915\u0947", "ke"};
    constexpr std::string_view adjectival[] = {"\u0915\u093E",
                                               "\u0915\u0940",
                                               "\u0935\u093E\u0932\u093E",
                                               "\u0935\u093E\u0932\u0940",
                                               "\u0935\u093E\u0932\u0947",
                                               "ka",
                                               "ki",
                                               "wala",
                                               "wali",
                                               "wale"};
    constexpr std::string_view sounds[] = {"sound", "volume", "audio"};
    constexpr std::string_view adding[] = {"add", "put"};
    const auto reads_as = [](const std::string& w, std::span<const std::string_view> list) {
        if (in(w, list)) return true;
        const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
        if (english) return in(*english, list);
        const std::optional<std::string> name = latin_word(w) ? std::nullopt : loanword(w);
        return name && in(*name, list);
    };
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!in(t[i], without)) continue;
        // The frame's last word: one or two words of the thing left out, then its postposition.
        std::size_t end = i + 2;
        while (end < t.size() && end < i + 4 && !in(t[end], adverbial) && !in(t[end], adjectival)) ++end;
        if (end >= t.size() || end == i + 4) continue;
        const auto after = t.begin() + static_cast<std::ptrdiff_t>(end) + 1;
        const auto verb = std::find_if(after, t.end(), [&](const std::string& w) { return reads_as(w, adding); });
        if (verb != t.end() && verb != after) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, after);
            continue;
        }
        if (end == i + 2 && in(t[end], adverbial) && reads_as(t[i + 1], sounds)) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, after);
            t[i] = "mute it";
        }
    }
    return t;
}

// "पिछला काम हटा दो", "ये वाला बदलाव हटा दो": a change or an edit pointed at as the last or this one is what was just
// done, not a clip; taken away, it is undone.
Tokens with_change_pointed_at_read(Tokens t) {
    constexpr std::string_view changes[] = {"\u092C\u0926\u0932\u093E\u0935", "\u0915\u093E\u092E",
                                            "\u090F\u0921\u093F\u091F", "\u091A\u0947\u0902\u091C",
                                            "\u0938\u094D\u091F\u0947\u092A"};
    constexpr std::string_view pointers[] = {"\u092A\u093F\u091B\u0932\u093E",
                                             "\u092A\u093F\u091B\u0932\u0940",
                                             "\u092A\u093F\u091B\u0932\u0947",
                                             "\u0906\u0916\u093F\u0930\u0940",
                                             "\u0906\u0916\u093C\u093F\u0930\u0940",
                                             "\u092F\u0947",
                                             "\u092F\u0939",
                                             "\u0935\u094B",
                                             "\u0905\u092D\u0940"};
    constexpr std::string_view which[] = {"\u0935\u093E\u0932\u093E", "\u0935\u093E\u0932\u0940"};
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (!in(t[i], changes)) continue;
        const std::size_t from = in(t[i - 1], pointers)                                    ? i - 1
                                 : i >= 2 && in(t[i - 1], which) && in(t[i - 2], pointers) ? i - 2
                                                                                           : i;
        if (from == i) continue;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from) + 1, t.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        t[from] = "undo";
        i = from;
        // "पिछला स्टेप कैंसल करो", "आखिरी बदलाव रद्द कर दो": the change called off is undone too.
        constexpr std::string_view called_off[] = {"\u0915\u0948\u0902\u0938\u0932", "\u0930\u0926\u094D\u0926"};
        constexpr std::string_view done[] = {"\u0915\u0930\u094B",
                                             "\u0915\u0930",
                                             "\u0926\u094B",
                                             "\u0926\u0940\u091C\u093F\u090F",
                                             "\u0915\u0930\u0947\u0902",
                                             "\u0915\u0940\u091C\u093F\u090F",
                                             "\u0915\u0930\u093F\u090F"};
        if (from + 1 < t.size() && in(t[from + 1], called_off)) {
            std::size_t end = from + 2;
            while (end < t.size() && in(t[end], done)) ++end;
            if (end == t.size()) t.resize(from + 1);
        }
    }
    return t;
}

// "प्लेहेड वाली जगह पर", "अभी वाली जगह पर", "abhi wale point pe": the place of the playhead, or of now, is here.
Tokens with_playheads_place_read(Tokens t) {
    constexpr std::string_view place = "\u091C\u0917\u0939";
    constexpr std::string_view of[] = {"\u0935\u093E\u0932\u0940",
                                       "\u0935\u093E\u0932\u093E",
                                       "\u0915\u0940",
                                       "wali",
                                       "ki",
                                       "wala",
                                       "wale",
                                       "ka",
                                       "ke"};
    constexpr std::string_view now[] = {"\u092A\u094D\u0932\u0947\u0939\u0947\u0921", "\u0905\u092D\u0940", "playhead",
                                        "abhi"};
    for (std::size_t i = 2; i < t.size(); ++i)
        if ((t[i] == place || t[i] == "jagah" || t[i] == "jagha" || t[i] == "point" || t[i] == "position") &&
            in(t[i - 1], of) && in(t[i - 2], now)) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) - 1, t.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            t[i - 2] = "here";
            i -= 2;
        }
    return t;
}

// "yahan se aage ka part", "playhead ke aage wala hissa", "isse pehle ka sab": the part ahead of a place is the part
// after it and the part behind it the part before, as "ke baad" and "se pehle" say; "isse" is "is se" (from this)
// and "iske" "is ke" fused. Said of a part only: "aage" alone moves a thing on, "peeche" alone is behind the picture.
Tokens with_side_of_a_place_read(Tokens t) {
    constexpr std::string_view ahead[] = {"aage", "aagey", "aagay"};
    constexpr std::string_view behind[] = {"peeche", "pichhe", "piche", "peechhe"};
    constexpr std::string_view sides[] = {"pehle", "baad", "bad"};
    constexpr std::string_view fused[] = {"isse", "isey", "usse", "usey", "iske", "uske"};
    constexpr std::string_view from_or_of[] = {"se", "ke"};
    constexpr std::string_view joining[] = {"ka", "ki", "ke", "wala", "wali", "wale", "vala", "vali", "vale"};
    constexpr std::string_view parts[] = {"part", "hissa", "hisse", "bhaag", "bhag", "portion", "sab", "sabkuch"};
    const auto of_a_part = [&](std::size_t k) {
        if (k < t.size() && in(t[k], joining)) ++k;
        return k < t.size() && in(t[k], parts);
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const bool side = in(t[i + 1], ahead) || in(t[i + 1], behind) || in(t[i + 1], sides);
        if (!side || !of_a_part(i + 2)) continue;
        if (in(t[i], fused)) {
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t[i].ends_with("ke") ? "ke" : "se");
            t[i] = t[i].starts_with('i') ? "is" : "us";
            ++i;
        }
        if (!in(t[i], from_or_of)) continue;
        if (in(t[i + 1], ahead)) t[i] = "ke", t[i + 1] = "baad";
        else if (in(t[i + 1], behind)) t[i] = "se", t[i + 1] = "pehle";
    }
    return t;
}

// "शुरुआत पर चलो", "शुरू में ले जाओ", "प्लेहेड को शुरू पर ले चलिए": the start gone to, with any verb of going or taking
// there and nothing else asked, is the playhead put at the start.
Tokens with_start_gone_to_read(Tokens t) {
    constexpr std::string_view start[] = {"\u0936\u0941\u0930\u0941\u0906\u0924", "\u0936\u0941\u0930\u0942",
                                          "\u0936\u0941\u0930\u0942\u0906\u0924", "shuru", "shuruat"};
    constexpr std::string_view at[] = {"\u092A\u0930", "\u092E\u0947\u0902", "pe", "par", "me", "mein"};
    constexpr std::string_view going[] = {"\u091C\u093E\u0913",
                                          "\u091C\u093E\u0907\u090F",
                                          "\u091A\u0932\u094B",
                                          "\u091A\u0932\u093F\u090F",
                                          "\u091A\u0932\u0947\u0902",
                                          "jao",
                                          "chalo",
                                          "chaliye"};
    constexpr std::string_view taking[] = {"\u0932\u0947", "le"};
    constexpr std::string_view playhead[] = {"\u092A\u094D\u0932\u0947\u0939\u0947\u0921", "playhead"};
    constexpr std::string_view object_marks[] = {"\u0915\u094B", "ko"};
    std::size_t i = 0;
    if (t.size() > 2 && in(t[0], playhead) && in(t[1], object_marks)) i = 2;
    if (i + 2 >= t.size() || !in(t[i], start) || !in(t[i + 1], at)) return t;
    std::size_t verb = i + 2;
    if (in(t[verb], taking)) ++verb;
    if (verb >= t.size() || !in(t[verb], going)) return t;
    for (std::size_t k = verb + 1; k < t.size(); ++k)
        if (!in(t[k], verb_helpers)) return t;
    return {"go", "to", "the", "start"};
}

// "इसके बाद वाली क्लिप", "इसके पहले की क्लिप": the clip after or before this one is the next or the previous clip,
// not the first.
Tokens with_neighbour_of_this_read(Tokens t) {
    constexpr std::string_view fused_this[] = {"\u0907\u0938\u0915\u0947",
                                               "\u0907\u0938\u0915\u0940",
                                               "\u0907\u0938\u0915\u093E",
                                               "\u0907\u0938\u0938\u0947",
                                               "\u0909\u0938\u0915\u0947",
                                               "\u0909\u0938\u0915\u0940",
                                               "\u0909\u0938\u0915\u093E",
                                               "\u0909\u0938\u0938\u0947",
                                               "iske",
                                               "iski",
                                               "iska",
                                               "isse",
                                               "uske",
                                               "uski",
                                               "uska",
                                               "usse"};
    constexpr std::string_view after[] = {"\u092C\u093E\u0926", "\u0906\u0917\u0947", "baad", "bad", "aage"};
    constexpr std::string_view before[] = {"\u092A\u0939\u0932\u0947", "\u092A\u0940\u091B\u0947", "pehle", "peeche",
                                           "pichhe"};
    constexpr std::string_view joining[] = {"\u0935\u093E\u0932\u0940",
                                            "\u0935\u093E\u0932\u093E",
                                            "\u0935\u093E\u0932\u0947",
                                            "\u0915\u0940",
                                            "\u0915\u0947",
                                            "\u0915\u093E"};
    // In Latin letters "uske baad" alone is "then" ("music hatao uske baad clip mute karo"): the clip beside is said
    // with its joining word.
    constexpr std::string_view latin_joining[] = {"wali", "wala", "wale", "vali", "vala", "vale", "ki", "ka", "ke"};
    constexpr std::string_view clip = "\u0915\u094D\u0932\u093F\u092A";
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!in(t[i], fused_this) || !(in(t[i + 1], after) || in(t[i + 1], before))) continue;
        const bool latin = latin_word(t[i]);
        const bool joined = in(t[i + 2], latin ? std::span<const std::string_view>(latin_joining) : joining);
        const std::size_t noun = joined ? i + 3 : i + 2;
        if (noun >= t.size() || (latin ? !joined || t[noun] != "clip" : t[noun] != clip)) continue;
        const std::string side = in(t[i + 1], after) ? "next" : "previous";
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(noun));
        t[i] = side;
    }
    return t;
}

// "क्या टाइटल लाल हो सकता है?": whether a thing can be made so asks for it to be made so, as "कर सकते हैं" does.
Tokens with_can_be_read(Tokens t) {
    constexpr std::string_view be = "\u0939\u094B";
    constexpr std::string_view can[] = {"\u0938\u0915\u0924\u093E", "\u0938\u0915\u0924\u0940",
                                        "\u0938\u0915\u0924\u0947"};
    // A thing and what it is to be are both said: "क्या बारिश हो सकती है" asks whether it may rain.
    constexpr std::string_view asked = "\u0915\u094D\u092F\u093E";
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == be && in(t[i + 1], can) && i - static_cast<std::size_t>(t.front() == asked) >= 2)
            t[i] = "\u0915\u0930";
    // "क्लिप में धीरे धीरे ज़ूम इन हो": a request closed by the wish "हो" (let it be so) asks for it to be made so, as
    // "होना चाहिए" does; not a question, nor the words a text is to say ("जिसमें लिखा हो").
    constexpr std::string_view clauses[] = {"\u091C\u094B", "\u091C\u093F\u0938\u092E\u0947\u0902",
                                            "\u091C\u093F\u0938\u092A\u0930", "\u091C\u093F\u0938\u0947"};
    // "के रंग ठंडे हो जाएँ": the wish "let it become" closes a request as "हो" does, where the tables hold no phrase
    // that ends so ("गायब हो जाए" is a way of going out).
    constexpr std::string_view become[] = {"\u091C\u093E\u090F", "\u091C\u093E\u090F\u0901", "\u091C\u093E\u090F\u0902",
                                           "\u091C\u093E\u092F\u0947", "\u091C\u093E\u092F\u0947\u0902"};
    if (t.size() >= 4 && t[t.size() - 2] == be && in(t.back(), become)) {
        const Tokens tail(t.end() - 3, t.end());
        if (join_phrases(tail).size() == tail.size()) t.pop_back();
    }
    if (t.size() >= 3 && t.back() == be && t.front() != asked &&
        std::ranges::none_of(t, [&](const std::string& w) { return in(w, clauses); }))
        t.back() = "\u0915\u0930\u094B";
    return t;
}

// "title hata ke naya title lagao", "clip kaat ke music lagao": a verb's participle ("hata ke", "lagake") before more
// words is the first of two requests, joined as "and".
Tokens with_participles_joined(Tokens t) {
    // "हटाकर", "काटकर": a verb with the participle's "कर" written on it, then more words, is the first request. The
    // verb as the tables write it ("काट"), or a stem in "ा" as a verb's is ("लगा", "मिटा"); an English name that ends
    // so ("मार्कर", "स्टिकर") has a virama or another vowel sign before it and is no verb.
    constexpr std::string_view done_first[] = {"remove", "cut", "delete", "add", "mute", "split", "trim", "put"};
    constexpr std::string_view written_on = "\u0915\u0930";
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].ends_with(written_on) || t[i].size() <= written_on.size() + 3 || english_word(t[i])) continue;
        const std::string verb = t[i].substr(0, t[i].size() - written_on.size());
        const std::optional<std::string_view> english = english_word(verb)         ? english_word(verb)
                                                        : verb.ends_with("\u093E") ? english_word_by_stem(verb)
                                                                                   : std::nullopt;
        if (!english || !in(*english, done_first)) continue;
        t[i] = verb;
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, "and");
    }
    // "म्यूट करके फेड आउट करो", "डिलीट कर के ...": the do-verb's participle after a verb of a step of its own closes
    // that step. After a state it may say how the next is done ("छोटा करके 30 सेकंड का कर दो"), so it stays.
    constexpr std::string_view done_participle = "\u0915\u0930\u0915\u0947", done = "\u0915\u0930",
                               participle = "\u0915\u0947";
    constexpr std::string_view devanagari_after[] = {"\u092C\u093E\u0926", "\u092A\u0939\u0932\u0947",
                                                     "\u0932\u093F\u090F", "\u0938\u093E\u0925",
                                                     "\u092C\u093F\u0928\u093E"};
    const auto step_verb = [&](const std::string& w) {
        const std::optional<std::string_view> english = english_word(w) ? english_word(w) : english_word_by_stem(w);
        return english && in(*english, done_first);
    };
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        const std::size_t n = t[i] == done_participle ? 1 : t[i] == done && t[i + 1] == participle ? 2 : 0;
        if (n == 0 || i + n >= t.size() || in(t[i + n], devanagari_after) || !step_verb(t[i - 1])) continue;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(i + n));
        t[i] = "and";
    }
    constexpr std::string_view verbs[] = {"remove", "cut", "delete", "add", "mute", "split", "trim", "put"};
    constexpr std::string_view participles[] = {"ke", "karke", "krke"};
    constexpr std::string_view postpositions_after[] = {"baad", "bad", "pehle", "liye", "saath", "bina"};
    const auto verb = [&](std::string_view w) {
        const std::optional<std::string_view> english = english_word(w);
        return in(w, verbs) || (english && in(*english, verbs));
    };
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (in(t[i + 1], postpositions_after)) continue;
        // "mute kar ke": the do-verb and its participle after an English verb.
        if ((t[i] == "kar" || t[i] == "kr") && t[i + 1] == "ke" && i + 2 < t.size() && verb(t[i - 1])) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            t[i] = "and";
        } else if (in(t[i], participles) && verb(t[i - 1])) {
            t[i] = "and";
        }
        if (t[i].size() > 4 && t[i].ends_with("ke") && !in(t[i], participles) &&
            verb(std::string_view(t[i]).substr(0, t[i].size() - 2)) && !verb(t[i])) {
            t[i].resize(t[i].size() - 2);
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, "and");
        }
    }
    return t;
}

// "शीशे की तरह उल्टा करो", "इसे शीशे की तरह चमकाओ": a likeness before a verb of its own says only how the verb is
// done, so it goes and the verb is the request. Before a bare "make" or "give" the likeness is the look asked for
// ("पुरानी फ़िल्म की तरह बना दो"), and a likeness of more than one word is left whole.
Tokens with_likeness_of_the_verb_dropped(Tokens out) {
    constexpr std::string_view bare[] = {"make",  "add",   "put",    "give",   "look", "show",
                                         "apply", "style", "effect", "filter", "edit"};
    constexpr std::string_view object[] = {"it", "this", "clip", "video"};
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == "like" &&
            (out[i - 1] == out[i + 1] || (!in(out[i + 1], bare) && (i == 1 || in(out[i - 2], object)))))
            erase_tokens(out, --i, 2);
    return out;
}

// "isko hata de", "ise hatao": in Latin letters too, the clip in hand taken away, with nothing else said, is deleted;
// "ulta play karo": played upside down is played backwards, as "ulta chalao" is.
Tokens with_latin_asides_read(Tokens out) {
    if (out.size() == 2 && out[0] == "it" && out[1] == "remove") return {"delete", "it"};
    // "voiceover banao: ...", "voiceover add karo: ...": a voice-over made or put on is one added, its words what
    // follows; Hindi's do-verb after the English verb adds nothing.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if ((out[i] == "voiceover" || out[i] == "narration") && (out[i + 1] == "make" || out[i + 1] == "add")) {
            if (out[i + 1] == "add" && i + 2 < out.size() && out[i + 2] == "make")
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i + 2));
            out[i + 1] = out[i];
            out[i] = "add";
        }
    // "jo abhi kiya wo hata do": what was just done, taken away in Hindi's order, is the undo.
    constexpr std::string_view taken_away[] = {"remove", "delete", "cut", "cancel", "take back", "make", "undo"};
    if (out.size() >= 2 && out.front() == "the last change" &&
        std::all_of(out.begin() + 1, out.end(), [&](const std::string& w) { return in(w, taken_away); }))
        return {"undo"};
    // "heading ka rang laal karo", "ek heading daalo: Top 5": Hinglish calls the title its heading.
    std::ranges::replace(out, std::string("heading"), std::string("title"));
    // "captions thode left karo": captions moved to a side are no new captions; no step moves them sideways.
    const auto said = [&](std::string_view w) { return std::ranges::find(out, std::string(w)) != out.end(); };
    if ((said("captions") || said("subtitles")) && (said("left") || said("right")))
        std::ranges::replace(out, std::string("make"), std::string("move"));
    // "captions capital me karo": the words in capitals are the uppercase style, never new captions.
    std::ranges::replace(out, std::string("capital"), std::string("uppercase"));
    // "transition lagao", "gaana daalo": one thing added, the verb after it in Hindi's order, as English says it.
    if (out.size() == 2 && out[1] == "add" && out[0] != "it" && out[0] != "this") return {"add", out[0]};
    // "title ko wipe karke hatao": a title taken away by a way of moving leaves with it; it is not deleted.
    const bool a_title = std::ranges::any_of(out, [](const std::string& w) { return w == "title" || w == "heading"; });
    for (std::size_t i = 1; a_title && i + 1 < out.size(); ++i)
        if (out[i] == "karke" && out[i + 1] == "remove") {
            out[i] = "away";
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    // "peeche halka music chalao": a song behind the words is the background music; behind the picture ("peeche
    // wala hissa blur karo") it stays behind.
    constexpr std::string_view songs[] = {"music", "song", "songs", "track"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == "behind" && (in(out[i + 1], songs) || (i + 2 < out.size() && in(out[i + 2], songs))))
            out[i] = "background";
    // "bees second pe ek marker": a time, then the one thing asked there with no verb, is that thing at the time, in
    // English's order.
    if (const std::size_t thing = out.size() == 5 && out[3] == "a" ? 4 : 3;
        out.size() == thing + 1 && out[0] == "at" && number_word_value(out[1]) && out[2] == "seconds") {
        std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(thing), out.end());
        std::erase(out, std::string("a"));
    }
    // "music ko video ke end tak rakho": a thing kept up to a place lasts until there; it is no new thing put in.
    if (out.size() >= 3 && out.back() == "put" && out[out.size() - 2] == "until") out.back() = "keep";
    // "abhi wala change cancel karo": the do-verb after a verb that takes a change back is that verb's helper.
    constexpr std::string_view taken_back[] = {"cancel", "undo", "redo", "discard", "scrap"};
    if (out.size() >= 3 && out.back() == "make" && in(out[out.size() - 2], taken_back)) out.pop_back();
    // "ye edit cancel kar do": this edit, taken back, is the change just made, never a clip or a cut of its words.
    for (std::size_t i = 0; i + 2 < out.size(); ++i)
        if ((out[i] == "it" || out[i] == "this") && (out[i + 1] == "edit" || out[i + 1] == "change") &&
            in(out[i + 2], taken_back))
            out[i] = "that";
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == "mirror" && out[i + 1] == "play") {
            out[i] = "play";
            out[i + 1] = "backwards";
        }
    return out;
}

// "ऊपर से 20 प्रतिशत काट दो", "दाईं तरफ से 10% हटाओ": so many percent cut from a side of the picture is that side
// cropped, as English says it.
Tokens with_side_cropped_read(Tokens out) {
    constexpr std::string_view sides[] = {"top", "bottom", "left", "right"};
    constexpr std::string_view cuts[] = {"cut", "remove", "crop"};
    const auto at = [&](std::size_t k) { return k < out.size() ? std::string_view(out[k]) : std::string_view(); };
    for (std::size_t i = 0; i + 3 < out.size(); ++i) {
        const std::size_t from = at(i + 1) == "side" ? i + 2 : i + 1;
        if (!in(out[i], sides) || at(from) != "from") continue;
        // The amount as "20 percent", "20 %" or "20%".
        std::string_view amount = at(from + 1);
        std::size_t verb = from + 3;
        if (amount.ends_with('%') && amount.size() > 1) {
            amount.remove_suffix(1);
            verb = from + 2;
        } else if (at(from + 2) != "percent" && at(from + 2) != "%") {
            continue;
        }
        if (!number_word_value(amount) || !in(at(verb), cuts)) continue;
        Tokens said = {"crop", std::string(amount), "percent", "from", "the", out[i]};
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(verb) + 1);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), said.begin(), said.end());
        break;
    }
    return out;
}

// "title copy karke last clip pe lagao", "music copy karke voiceover wale track pe lagao": two steps joined by a
// participle, the second putting nothing of its own on a part of the video, put the first's result there: "copy the
// title and put it on the last clip", which no copy beside the first is. What is put on the video itself is the
// thing added ("captions banake video pe lagao"), and a thing named after the place is the second's own ("mute karke
// teesri clip pe fade lagao").
Tokens with_result_put_somewhere_read(Tokens out) {
    constexpr std::string_view joints[] = {"karke", "krke", "and", "make", "banake"};
    constexpr std::string_view first_steps[] = {"copy", "duplicate", "cut", "remove", "delete", "split", "trim"};
    constexpr std::string_view putting[] = {"add", "put"};
    constexpr std::string_view on[] = {"on", "in", "onto", "top"};
    constexpr std::string_view parts[] = {"clip", "clips", "track", "tracks", "title", "captions", "subtitles"};
    constexpr std::string_view ends[] = {"at the end", "at the start"};
    if (out.size() < 4 || !in(out.back(), putting)) return out;
    const std::size_t verb = out.size() - 1;
    for (std::size_t i = 1; i + 1 < verb; ++i) {
        if (!in(out[i], joints) || !in(out[i - 1], first_steps)) continue;
        const auto at = [&](std::size_t k) { return out.begin() + static_cast<std::ptrdiff_t>(k); };
        Tokens place;
        if (i + 2 == verb && in(out[i + 1], ends)) place = {out[i + 1]};
        else if (i + 3 <= verb && in(out[verb - 1], on) && in(out[verb - 2], parts))
            place = Tokens(at(i + 1), at(verb - 1)), place.insert(place.begin(), "on");
        if (place.empty()) continue;
        out.erase(at(i), out.end());
        out.insert(out.end(), {"and", "put", "it"});
        out.insert(out.end(), place.begin(), place.end());
        return out;
    }
    return out;
}

// "gaane ki awaaz kam karke captions daalo", "video vertical karke subtitles lagao": a change made, then a thing of
// its own added, are two steps; the participle says how the next is done only when the next adds nothing ("zoom
// karke screen bhar do", "title bounce karke aaye").
Tokens with_change_then_thing_added_read(Tokens out) {
    constexpr std::string_view joints[] = {"karke", "krke"};
    constexpr std::string_view putting[] = {"add", "put"};
    constexpr std::string_view places[] = {"on", "in", "onto", "top", "at", "to", "at the end", "at the start"};
    // What a thing is made: a change of its own, as "make" reads the word before it.
    constexpr std::string_view states[] = {
        "faster*", "slower*",  "faster", "slower",    "bigger",   "smaller", "louder", "quieter", "brighter", "darker",
        "longer",  "shorter",  "slow",   "fast",      "loud",     "quiet",   "bright", "dark",    "big",      "small",
        "mute",    "vertical", "square", "landscape", "portrait", "blur",    "stable", "reverse", "flip",     "white"};
    if (out.size() < 4 || !in(out.back(), putting)) return out;
    for (std::size_t i = 1; i + 2 < out.size(); ++i) {
        if (!in(out[i], joints) || !in(out[i - 1], states)) continue;
        const auto at = [&](std::size_t k) { return out.begin() + static_cast<std::ptrdiff_t>(k); };
        if (std::any_of(at(i + 1), out.end() - 1, [&](const std::string& w) { return in(w, places); })) continue;
        out[i] = "and";
    }
    return out;
}

// "gaane ka volume do guna karo": a sound's level so many times what it is is that multiple of it, never a level of
// that many percent; a multiple with no word of its own ("teen guna") is left to the writer.
Tokens with_multiples_of_a_level_read(Tokens out) {
    constexpr std::string_view levels[] = {"volume", "sound", "loudness"};
    constexpr std::string_view speeds[] = {"speed", "faster", "slower", "faster*", "slower*", "fast", "slow", "play"};
    if (std::ranges::any_of(out, [&](const std::string& w) { return in(w, speeds); })) return out;
    bool level = false;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        level = level || in(out[i], levels);
        const std::optional<double> n = number_word_value(out[i]);
        // Twice and half are words of their own; another multiple is left to be read as that share of the level.
        if (!level || !n || (*n != 2 && *n != 0.5) || out[i + 1] != "times" ||
            (i + 2 < out.size() && out[i + 2] != "make"))
            continue;
        out[i] = *n == 2 ? "double" : "half";
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    return out;
}

// "aakhri video ko slow karo", "dusri video mute karo": a video counted among others is one of the clips; the whole
// video has no place in a row.
Tokens with_counted_video_read(Tokens out) {
    constexpr std::string_view places[] = {"first", "second", "third", "fourth", "last", "previous", "next"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (in(out[i], places) && out[i + 1] == "video") out[i + 1] = "clip";
    return out;
}

// "10 se 20 tak ka part hatao", "5 se 15 tak rakho", "video ka 10 se 20 wala part": a span of bare numbers said of a
// part kept or taken away is a span of seconds, as the video's times are said.
Tokens with_span_of_bare_numbers_read(Tokens out) {
    constexpr std::string_view parts_and_verbs[] = {"part", "parts", "remove", "cut", "delete", "put", "keep"};
    for (std::size_t i = 0; i + 3 < out.size(); ++i) {
        // "clip 1 se 3 tak": clips, counted.
        if (out[i] != "from" || !number_word_value(out[i + 1]) ||
            (i > 0 && (out[i - 1] == "clip" || out[i - 1] == "clips")))
            continue;
        const std::size_t end = out[i + 2] == "to" ? i + 3 : i + 2;
        if (end + 1 >= out.size() || !number_word_value(out[end]) || !in(out[end + 1], parts_and_verbs)) continue;
        if (end == i + 2) out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), "to");
        const std::size_t unit_at = out[i + 2] == "to" && end == i + 2 ? end + 2 : end + 1;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(unit_at), "seconds");
        break;
    }
    return out;
}

// "gaana nikaal do video se", "video me se subtitles hata do", "इसे टाइमलाइन से हटा दो": a thing taken out of the video
// or its timeline is taken away, the whole it comes out of being the whole anyway; said of a time ("video se 5
// second") the words stay.
Tokens with_taken_out_of_the_video_read(Tokens out) {
    constexpr std::string_view removals[] = {"remove", "delete", "cut"};
    constexpr std::string_view things[] = {"music", "captions", "caption", "subtitles", "title", "voiceover",
                                           "text",  "clip",     "silence", "ums",       "it",    "this"};
    const auto said = [&](std::span<const std::string_view> words) {
        return std::ranges::any_of(out, [&](const std::string& w) { return in(w, words); });
    };
    if (!said(removals) || !said(things)) return out;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const std::size_t from = out[i + 1] == "in" && i + 2 < out.size() ? i + 2 : i + 1;
        if ((out[i] != "video" && out[i] != "timeline") || out[from] != "from") continue;
        if ((from + 1 < out.size() && number_word_value(out[from + 1])) || (i > 0 && number_word_value(out[i - 1])))
            continue;
        erase_tokens(out, i, from - i + 1);
        break;
    }
    return out;
}

// "awaaz 20 percent kam karo", "speed 20% badhao", "volume ko 20% se kam karo": a share said between a level and the
// way it goes is what it goes by ("volume by 20 percent reduce"), never the level it is set to.
Tokens with_share_of_a_change_read(Tokens out) {
    constexpr std::string_view levels[] = {"volume",   "speed",    "sound",     "brightness",
                                           "exposure", "contrast", "saturation"};
    constexpr std::string_view ways[] = {"reduce", "increase", "quieter", "louder", "faster",   "faster*",
                                         "slower", "slower*",  "lower",   "higher", "brighter", "darker"};
    for (std::size_t i = 1; i < out.size(); ++i) {
        const bool sign = out[i].size() > 1 && out[i].ends_with('%') &&
                          number_word_value(std::string_view(out[i]).substr(0, out[i].size() - 1));
        const bool word = number_word_value(out[i]) && i + 1 < out.size() && out[i + 1] == "percent";
        const std::size_t level = out[i - 1] == "from" && i >= 2 ? i - 2 : i - 1;
        const std::size_t way = word ? i + 2 : i + 1;
        if ((!sign && !word) || !in(out[level], levels) || way >= out.size() || !in(out[way], ways)) continue;
        // The "se" of "20% se kam" is that "by".
        if (level + 1 < i) erase_tokens(out, level + 1, 1), --i;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), "by");
        i = way + 1;
    }
    return out;
}

// "music aadha kar do", "gaane ka sound chauthai kardo", "awaaz teen chauthai karo": a level made a share of itself is
// brought to that share, as "to a quarter" says in English; a thing that is only sound stands for its volume, and its
// "sound" is the volume. Only a share said last, right before the do-verb: a share of anything else (a clip made half,
// "aadha second") stays as it was.
Tokens with_level_made_a_share_read(Tokens out) {
    constexpr std::string_view sounding[] = {"music", "voiceover"};
    constexpr std::string_view levels[] = {"volume", "speed"};
    constexpr std::string_view quarters[] = {"quarter", "paav", "pav", "paau"};
    constexpr std::string_view three_quarters[] = {"pauna", "paune"};
    constexpr std::string_view ones[] = {"a", "one", "ek"};
    if (out.size() < 3 || out.back() != "make") return out;
    std::size_t share = out.size() - 2;
    double part = 0.5;
    if (in(out[share], three_quarters)) part = 0.75;
    else if (in(out[share], quarters)) {
        std::optional<double> count = number_word_value(out[share - 1]);
        if (!count) count = spelled_number(out[share - 1]);
        part = count == 3.0 ? 0.75 : 0.25;
        if (count == 3.0 || in(out[share - 1], ones)) --share;
    } else if (out[share] != "half") return out;
    if (share == 0) return out;
    std::size_t level = share - 1;
    if (out[level] == "sound") out[level] = "volume";
    else if (in(out[level], sounding) || (out[level] == "over" && level > 0 && out[level - 1] == "voice"))
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(++level), "volume"), ++share;
    else if (!in(out[level], levels)) return out;
    // Half is read as half of what it is already; the others as the level they bring it to, in the step's own unit.
    if (part == 0.5) return out;
    erase_tokens(out, share, out.size() - 1 - share);
    const std::string amount =
        out[level] == "speed" ? format_step_number(part) + "x" : format_step_number(part * 100) + "%";
    out.insert(out.end() - 1, {"to", amount});
    return out;
}

// "music ko 40 pe rakho", "voice over 80 pe set kardo": a thing that is only sound set at a bare number, the whole
// request, is its volume set there; "kar do" says it only with the number's "pe" or "percent", and a time ("20 second
// pe") is no level.
Tokens with_sound_set_at_a_number_read(Tokens out) {
    constexpr std::string_view marks[] = {"on", "at", "to"};
    std::size_t i = 0;
    if (i < out.size() && (out[i] == "music" || out[i] == "voiceover")) ++i;
    else if (i + 1 < out.size() && out[i] == "voice" && out[i + 1] == "over") i += 2;
    else return out;
    const std::size_t thing_end = i;
    if (i >= out.size() || !number_word_value(out[i])) return out;
    ++i;
    const bool percent = i < out.size() && (out[i] == "percent" || out[i] == "%");
    if (percent) ++i;
    const bool marked = i < out.size() && in(out[i], marks);
    if (marked) ++i;
    const bool setting = i < out.size() && (out[i] == "put" || out[i] == "set");
    if (setting) ++i;
    if (i < out.size() && out[i] == "make") ++i;
    if (i != out.size() || (!setting && !(out.back() == "make" && (marked || percent)))) return out;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(thing_end), "volume");
    return out;
}

// "yahan zoom karo", "इस जगह पर थोड़ा ज़ूम कीजिए": a zoom said only at the playhead's place, with no way, pace or place
// of the picture, is a zoom in on the picture's middle there. Any other word leaves the request as said.
Tokens with_zoom_said_here_read(Tokens out) {
    std::size_t i = 0;
    const auto next_is = [&](std::initializer_list<std::string_view> words) {
        if (i < out.size() && std::ranges::find(words, std::string_view(out[i])) != words.end()) return ++i, true;
        return false;
    };
    if (!next_is({"here"})) return out;
    next_is({"on", "at"});
    if (next_is({"a"}) && !next_is({"bit"})) return out;
    next_is({"a bit"});
    if (!next_is({"zoom"}) || !next_is({"make"}) || i != out.size()) return out;
    return Tokens{"zoom", "into", "the", "center"};
}

// The words read as English put in the order the English readers take, Hindi's orders read: those of both scripts,
// then those only a Devanagari request has.
// "pichla kaam ulta karo", "last wala change hatao", "abhi wala edit wapas le lo": the last deed, pointed at or named,
// taken back is undone. Taking back ("wapas") says so of a deed pointed at alone ("pichla wala wapas karo"); a verb
// that also takes away or turns a clip ("hatao", "ulta karo", "cancel") says so only with the deed named, so "last wala
// hatao" still deletes the last clip. "kaam" (work) reads as "kam" (less): before the verb with nothing or its pointer
// before it, it is the deed.
Tokens with_last_deed_taken_back_read(Tokens out) {
    constexpr std::string_view places[] = {"previous", "last"};
    constexpr std::string_view pointers[] = {"it", "this", "that"};
    constexpr std::string_view deeds[] = {"change", "changes", "edit", "edits", "work", "step", "the last change"};
    constexpr std::string_view taking_back[] = {"undo", "take back"};
    constexpr std::string_view taking_away[] = {"remove", "cancel", "mirror make", "mirror"};
    // "abhi wala change" reads as "the last change" in one; "abhi wala" alone leaves no word.
    std::size_t i = 0;
    const bool placed = i < out.size() && in(out[i], places);
    const bool pointed = placed || (i < out.size() && in(out[i], pointers));
    if (pointed) ++i;
    // "pichla wala change": "wala" after a place reads as the clip of that place.
    if (placed && i + 1 < out.size() && out[i] == "clip") ++i;
    const bool deed = i < out.size() && (in(out[i], deeds) || ((pointed || i == 0) && out[i] == "reduce"));
    if (deed) ++i;
    std::string verb;
    for (std::size_t k = i; k < out.size(); ++k) verb += (verb.empty() ? "" : " ") + out[k];
    if ((deed && (in(verb, taking_back) || in(verb, taking_away))) || (placed && in(verb, taking_back)))
        return Tokens{"undo"};
    return out;
}

// "ulti taraf se chalao", "उल्टी ओर चलाओ": the mirror's word said with a side or way and then played is played the other
// way round, backwards, as "ulta chalao" is; turned over without playing it stays the mirror.
Tokens with_played_the_other_way_read(Tokens out) {
    constexpr std::string_view ways[] = {
        "side", "direction", "disha", "or", "ore", "\u0926\u093F\u0936\u093E", "\u0913\u0930", "\u0924\u0930\u092B"};
    constexpr std::string_view marks[] = {"from", "in", "to"};
    for (std::size_t i = 0; i + 2 < out.size(); ++i) {
        if (out[i] != "mirror" || !in(out[i + 1], ways)) continue;
        std::size_t play = i + 2;
        if (in(out[play], marks)) ++play;
        if (play >= out.size() || out[play] != "play") continue;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(play) + 1);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), {"play", "it", "backwards"});
        break;
    }
    return out;
}

Tokens in_hindi_orders_read(Tokens out, bool devanagari) {
    // "ise hata do please": courtesy said after the request says nothing of it, so the request is read as if unsaid.
    while (out.size() > 1 && (out.back() == "please" || out.back() == "pls" || out.back() == "plz")) out.pop_back();
    out = with_zoom_said_here_read(with_played_the_other_way_read(std::move(out)));
    out = with_likeness_of_the_verb_dropped(with_counted_video_read(
        with_sound_set_at_a_number_read(with_level_made_a_share_read(with_share_of_a_change_read(
            with_span_of_bare_numbers_read(with_taken_out_of_the_video_read(std::move(out))))))));
    out = with_dropped_object_said(with_all_read(with_speed_words_read(
        with_video_edge_spans_read(in_english_order(with_how_it_is_dropped(with_can_i_asked(std::move(out))))))));
    out = with_between_clips_read(
        with_tones_sounds_and_more_read(with_kind_of_added_thing_read(with_voice_that_says_read(std::move(out)))));
    out = with_side_cropped_read(std::move(out));
    // Hindi's own orders are the same in Latin letters ("20 se 30 second tak rakho baaki hatao", "ek gola banao").
    out = with_sound_of_all_made_even_read(with_multiples_of_a_level_read(with_change_then_thing_added_read(
        with_result_put_somewhere_read(with_devanagari_orders_read(std::move(out))))));
    if (devanagari)
        out = with_devanagari_things_read(with_devanagari_parts_read(with_devanagari_asides_read(std::move(out))));
    else
        out = with_last_deed_taken_back_read(
            with_rest_and_start_parts_read(with_bit_off_an_edge_read(with_latin_asides_read(std::move(out)))));
    return out;
}

// One word read as English: a loanword written as two words (both taken), a word of the tables, a loanword by its
// sounds, a word by its stem, or the word itself where none knows it. `after_time`: a time was said just before.
// Whether `a` becomes `b` by one letter left out, put in, changed or two side by side swapped.
bool one_letter_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1 || a == b) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);
    if (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2)) return true;
    return a.substr(i + 1) == b.substr(i + 1);
}

// "musik", "captin", "trnsition": an English name of the step language typed with one letter wrong, in a Hindi
// sentence, is that name when it is the only one so near; the first letter and five letters at least make it sure.
std::optional<std::string> misspelled_name(std::string_view w) {
    if (w.size() < 5 || !std::ranges::all_of(w, [](char c) { return c >= 'a' && c <= 'z'; })) return std::nullopt;
    if (std::ranges::find(known_names(), w) != known_names().end()) return std::nullopt;
    std::optional<std::string> found;
    for (const std::string& name : known_names()) {
        if (name.size() < 5 || name.front() != w.front() || !one_letter_apart(w, name)) continue;
        if (!std::ranges::all_of(name, [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        // "colors" beside "colours" and "color" is the American spelling and the plural, which the readers know.
        if (w == name + "s") return std::nullopt;
        if (const std::size_t u = name.find("our");
            u != std::string::npos && name.size() == w.size() + 1 && name.substr(0, u + 2) + name.substr(u + 3) == w)
            return std::nullopt;
        if (found && *found != name) return std::nullopt;
        found = name;
    }
    return found;
}

void push_english_word(const Tokens& t, std::size_t& i, bool after_time, Tokens& out) {
    const std::string& w = t[i];
    // A speed word of Hindi's is marked, as the joined ones are.
    const auto marked = [](std::string_view english) {
        return english == "faster" || english == "slower" ? std::string(english) + "*" : std::string(english);
    };
    // "म्यूजिक बहुत तेज़ है, धीमा करो": the copula inside a sentence is kept, so how a thing is can be told from
    // what to do about it.
    if ((w == devanagari_copula || w == "\u0939\u0948\u0902") && i + 1 < t.size()) {
        out.emplace_back(devanagari_copula);
    } else if (std::optional<std::string> joined = loanword_in_two(t, i)) {
        out.push_back(std::move(*joined));
        ++i;
    } else if (const std::optional<std::string_view> english = english_word(w)) {
        // "2 sec pehle": so long before, not the first of anything.
        if (*english == "first" && after_time) out.emplace_back("before");
        else if (!english->empty()) out.push_back(marked(*english));
    } else if (std::optional<std::string> loan = loanword(w)) {
        out.push_back(std::move(*loan));
    } else if (const std::optional<std::string_view> stem = english_word_by_stem(w)) {
        if (!stem->empty()) out.push_back(marked(*stem));
    } else if (std::optional<std::string> name = misspelled_name(w)) {
        out.push_back(std::move(*name));
    } else {
        out.push_back(w);
    }
}

// "थोड़ी सी", "ज़रा से", "हल्की सी": a word of degree takes the softening "सा" in its agreement, which adds nothing to how
// much; "सी" or "से" left standing would read as a word the tables lack, or as "from".
Tokens with_softener_of_a_degree_dropped(Tokens t) {
    constexpr std::string_view degrees[] = {"\u0925\u094B\u0921\u093E",       "\u0925\u094B\u0921\u0940",
                                            "\u0925\u094B\u0921\u0947",       "\u091C\u0930\u093E",
                                            "\u0939\u0932\u094D\u0915\u093E", "\u0939\u0932\u094D\u0915\u0940",
                                            "\u0939\u0932\u094D\u0915\u0947"};
    constexpr std::string_view particles[] = {"\u0938\u093E", "\u0938\u0940", "\u0938\u0947"};
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (in(without_nukta(t[i]), degrees) && in(t[i + 1], particles))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i + 1));
    return t;
}

// "saade teen", "sarhe char", "derh", "dhaayi", "sawwa": Hindi's fractions in the spellings people type, by their
// sounds (a letter doubled or not, "w" for "v", "ey" for "e", the ढ़ written "d", "dh" or "rh"), are the tables'
// spelling; a plain "r" is left, since "saare" is all. An amount misspelled is otherwise dropped and the count read
// without it ("saade teen second" at 3 s).
Tokens with_fractions_in_any_spelling_read(Tokens t) {
    constexpr std::pair<std::string_view, std::string_view> spelt[] = {
        {"sadhe", "saadhe"}, {"sade", "saadhe"}, {"sava", "sava"},  {"dedh", "dedh"},
        {"ded", "dedh"},     {"dhai", "dhai"},   {"dhayi", "dhai"}, {"dhae", "dhai"}};
    for (std::string& w : t) {
        if (w.size() < 3 || !std::ranges::all_of(w, [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        std::string sound;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const char c = w[i] == 'w' ? 'v' : w[i];
            if (c == 'r' && i + 1 < w.size() && w[i + 1] == 'h') sound += 'd';
            else if (sound.empty() || sound.back() != c) sound += c;
        }
        if (sound.ends_with("ey")) sound.pop_back();
        for (const auto& [key, word] : spelt)
            if (sound == key) w = word;
    }
    return t;
}

// "zara si kam karo", "isko zara tez karo": "zara" right before a change of degree (with or without its "sa") is a
// little of it, as "thoda" is, never the courtesy it is before anything else ("zara isko hata do").
Tokens with_little_said_with_zara_read(Tokens t) {
    constexpr std::string_view littles[] = {"zara", "jara", "zra", "jra", "zaraa", "jaraa"};
    constexpr std::string_view particles[] = {"sa", "si", "se"};
    constexpr std::string_view degrees[] = {"reduce", "increase", "decrease", "faster", "slower", "bigger", "smaller",
                                            "louder", "quieter",  "brighter", "darker", "more",   "higher", "lower",
                                            "longer", "shorter",  "slow",     "fast",   "loud",   "quiet",  "soft",
                                            "big",    "small",    "less",     "light"};
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!in(t[i], littles)) continue;
        const std::size_t next = in(t[i + 1], particles) && i + 2 < t.size() ? i + 2 : i + 1;
        // English's own words of degree are kept as typed ("zara slow karo").
        const std::string_view degree =
            english_word(t[next]).value_or(english_word_by_stem(t[next]).value_or(std::string_view(t[next])));
        if (!in(degree, degrees)) continue;
        t[i] = "thoda";
        if (next == i + 2) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    return t;
}

// The passes over the words before they are put in English order, the first innermost.
// "पीछे हल्का सा संगीत बजना चाहिए": a softness said before the music noun is the kind of music wished for, never the
// music there made softer, which Hindi says after it ("गाना हल्का कर दो"); the kind is no step of its own.
Tokens with_kind_of_music_dropped(Tokens t) {
    constexpr std::string_view soft[] = {"\u0939\u0932\u094D\u0915\u093E", "\u0939\u0932\u094D\u0915\u0940",
                                         "\u0939\u0932\u094D\u0915\u0947", "\u0927\u0940\u092E\u093E",
                                         "\u0927\u0940\u092E\u0940",       "\u0927\u0940\u092E\u0947"};
    constexpr std::string_view like[] = {"\u0938\u093E", "\u0938\u0940", "\u0938\u0947"};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!in(t[i], soft)) continue;
        const std::size_t noun = i + 1 < t.size() && in(t[i + 1], like) ? i + 2 : i + 1;
        if (noun < t.size() && english_word(t[noun]) == std::optional<std::string_view>("music"))
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(noun));
    }
    return t;
}

// "वॉइसओवर ठीक से सुनाई नहीं दे रहा", "म्यूज़िक सुनाई नहीं देता": a sound that is not heard (well), told of and nothing more,
// asks for it louder, as "I can't hear the voice-over" does. Only a sound's own noun says which; said of no sound the
// request stays as typed.
Tokens with_sound_not_heard_read(Tokens t) {
    constexpr std::string_view heard = "\u0938\u0941\u0928\u093E\u0908";
    constexpr std::string_view nots[] = {"\u0928\u0939\u0940\u0902", "\u0928\u0939\u0940"};
    // The verb's tenses and helpers after "नहीं": दे रहा/रही (है), देता/देती (है).
    constexpr std::string_view giving[] = {"\u0926\u0947",       "\u0930\u0939\u093E",       "\u0930\u0939\u0940",
                                           "\u0930\u0939\u0947", "\u0926\u0947\u0924\u093E", "\u0926\u0947\u0924\u0940",
                                           "\u0939\u0948",       "\u0939\u0948\u0902"};
    // How well: properly, clearly.
    constexpr std::string_view well[] = {
        "\u0920\u0940\u0915",       "\u0938\u0947", "\u0905\u091A\u094D\u091B\u0947", "\u0938\u093E\u092B",
        "\u0938\u093E\u092B\u093C", "\u0915\u0940", "\u0906\u0935\u093E\u091C",       "\u0906\u0935\u093E\u091C\u093C"};
    constexpr std::string_view sounds[] = {"music", "voiceover", "narration", "voice"};
    const auto at = std::ranges::find(t, heard);
    if (at == t.end() || at == t.begin() || at + 1 == t.end() || !in(*(at + 1), nots) ||
        !std::all_of(at + 2, t.end(), [&](const std::string& w) { return in(w, giving); }))
        return t;
    Tokens thing(t.begin(), at);
    while (!thing.empty() && in(thing.back(), well)) thing.pop_back();
    if (thing.empty() || !std::ranges::any_of(thing, [&](const std::string& w) {
            const std::optional<std::string_view> e = english_word(w);
            const std::optional<std::string> borrowed = e ? std::nullopt : loanword(w);
            return (e && in(*e, sounds)) || (borrowed && in(*borrowed, sounds));
        }))
        return t;
    thing.insert(thing.end(), {"\u0915\u0940", "\u0906\u0935\u093E\u091C\u093C", "\u092C\u0922\u093C\u093E\u0913"});
    return thing;
}

// "पीछे कोई धुन बजनी चाहिए", "एक गाना चाहिए पीछे", "कृपया कोई धुन जोड़ दीजिए": music "behind" is the background's,
// wherever it is said, and a tune (धुन) put in or played is music; a tune cut to or named by what is on it ("धुन पर
// कट", "धुन के साथ") stays the beat, and "behind" of a thing named ("क्लिप के पीछे") or "from behind" stays as said.
Tokens with_music_behind_read(Tokens t) {
    constexpr std::string_view tune = "\u0927\u0941\u0928", behind = "\u092A\u0940\u091B\u0947";
    constexpr std::string_view marks[] = {"\u092A\u0930",
                                          "\u092A\u0947",
                                          "\u0915\u0947",
                                          "\u0915\u0940",
                                          "\u0915\u093E",
                                          "\u0938\u0947",
                                          "\u0935\u093E\u0932\u0940",
                                          "\u0935\u093E\u0932\u093E",
                                          "\u0935\u093E\u0932\u0947"};
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == tune && (i + 1 == t.size() || !in(t[i + 1], marks))) t[i] = "\u0917\u093E\u0928\u093E";
    const bool music = std::ranges::any_of(
        t, [](const std::string& w) { return english_word(w) == std::optional<std::string_view>("music"); });
    // "म्यूज़िक को पीछे कर दो": the music put back is made quieter, no music wished for.
    constexpr std::string_view put_back[] = {"\u0915\u0930",
                                             "\u0915\u0930\u094B",
                                             "\u0915\u0940\u091C\u093F\u090F",
                                             "\u0915\u0930\u0947\u0902",
                                             "\u0915\u0930\u093F\u090F",
                                             "\u0930\u0916\u094B",
                                             "\u0939\u091F\u093E\u0913"};
    const auto at = std::ranges::find(t, behind);
    if (!music || at == t.end() || (at + 1 != t.end() && (in(*(at + 1), marks) || in(*(at + 1), put_back))) ||
        (at != t.begin() && in(*(at - 1), marks)))
        return t;
    t.erase(at);
    t.insert(t.begin(), {"\u092C\u0948\u0915\u0917\u094D\u0930\u093E\u0909\u0902\u0921", "\u092E\u0947\u0902"});
    return t;
}

// "प्लेहेड जहाँ है वहीं से काटो", "अभी जहाँ प्लेहेड है वहाँ क्लिप काटो", "जहाँ मैं हूँ वहीं": the place where the playhead
// (or the one editing) is, taken up by "there", is here. A clause of anything else ("जहाँ कोई नहीं बोल रहा") stays.
Tokens with_playhead_where_it_is_read(Tokens t) {
    constexpr std::string_view where[] = {"\u091C\u0939\u093E\u0901", "\u091C\u0939\u093E\u0902", "\u091C\u0939\u093E"};
    constexpr std::string_view there[] = {"\u0935\u0939\u0940\u0902", "\u0935\u0939\u0940", "\u0935\u0939\u093E\u0901",
                                          "\u0935\u0939\u093E\u0902", "\u0935\u0939\u093E"};
    constexpr std::string_view is[] = {"\u0939\u0948", "\u0939\u0942\u0901", "\u0939\u0942\u0902",
                                       "\u0930\u0941\u0915\u093E", "\u0930\u0941\u0915\u0940"};
    // The playhead in its spellings, the cursor, the line, "I", and the words that point at now.
    constexpr std::string_view at_now[] = {"\u092A\u094D\u0932\u0947\u0939\u0947\u0921",
                                           "\u092A\u094D\u0932\u0947",
                                           "\u0939\u0947\u0921",
                                           "\u0915\u0930\u094D\u0938\u0930",
                                           "\u0932\u093E\u0907\u0928",
                                           "\u092E\u0948\u0902",
                                           "\u0905\u092D\u0940",
                                           "\u0907\u0938",
                                           "\u0935\u0915\u094D\u0924"};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!in(t[i], where)) continue;
        std::size_t k = i + 1;
        while (k < t.size() && k < i + 4 && in(t[k], at_now)) ++k;
        if (k + 1 >= t.size() || !in(t[k], is) || !in(t[k + 1], there)) continue;
        std::size_t from = i;
        while (from > 0 && in(t[from - 1], at_now)) --from;
        // Something must say it is the playhead's place, before "where" or inside the clause.
        if (from == i && k == i + 1) continue;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from) + 1, t.begin() + static_cast<std::ptrdiff_t>(k) + 2);
        t[from] = "\u092F\u0939\u093E\u0901";
        i = from;
    }
    return t;
}

// "इस क्लिप को बेआवाज़ कर दो", "दूसरी क्लिप को बेरंग कर दो": Hindi's "बे-" makes a thing's lack of a noun; lacking
// its sound a clip is muted, lacking its colour it is black and white. Other nouns so made stay as typed.
Tokens with_lack_of_sound_or_colour_read(Tokens t) {
    constexpr std::string_view lacking = "\u092C\u0947";
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].starts_with(lacking) || t[i].size() <= lacking.size() + 3) continue;
        const std::optional<std::string_view> noun = english_word(t[i].substr(lacking.size()));
        if (noun == std::optional<std::string_view>("volume") || noun == std::optional<std::string_view>("sound")) {
            t[i] = "\u092E\u094D\u092F\u0942\u091F";
        } else if (noun == std::optional<std::string_view>("colour")) {
            t[i] = "\u092C\u094D\u0932\u0948\u0915";
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     {"\u090F\u0902\u0921", "\u0935\u094D\u0939\u093E\u0907\u091F"});
        }
    }
    return t;
}

// "पहली क्लिप धीरे धीरे दिखाई दे", "गाना धीमे धीमे खत्म हो", "आखिरी क्लिप फेड होकर खत्म हो": a thing that slowly comes
// into sight or starts fades in, one that slowly ends, vanishes or goes black fades out, when the clause ends in being
// so. Showing it slowly ("धीरे धीरे दिखाओ") may ask it played slowly, so only the verbs of becoming count.
Tokens with_slow_coming_and_going_read(Tokens t) {
    constexpr std::string_view slow[] = {"\u0927\u0940\u0930\u0947", "\u0927\u0940\u092E\u0947",
                                         "\u0906\u0939\u093F\u0938\u094D\u0924\u093E"};
    constexpr std::string_view slow_joined[] = {"\u0927\u0940\u0930\u0947-\u0927\u0940\u0930\u0947",
                                                "\u0927\u0940\u092E\u0947-\u0927\u0940\u092E\u0947"};
    constexpr std::string_view from = "\u0938\u0947";
    constexpr std::string_view fade[] = {"\u092B\u0947\u0921", "\u092B\u093C\u0947\u0921"};
    constexpr std::string_view having_been[] = {"\u0939\u094B\u0915\u0930", "\u0939\u094B\u0915\u0947"};
    // Seen (दिखे, दिखाई दे), coming into view (उभरे) and starting.
    constexpr std::string_view coming[] = {"\u0926\u093F\u0916\u0947",       "\u0926\u093F\u0916\u0947\u0902",
                                           "\u0926\u093F\u0916\u093E\u0908", "\u0926\u093F\u0916\u0928\u093E",
                                           "\u0909\u092D\u0930\u0947",       "\u0936\u0941\u0930\u0942",
                                           "\u0936\u0941\u0930\u0941"};
    // Ended, vanished, gone black or dark.
    constexpr std::string_view going[] = {"\u0916\u0924\u094D\u092E",
                                          "\u0916\u093C\u0924\u094D\u092E",
                                          "\u0917\u093E\u092F\u092C",
                                          "\u0917\u093C\u093E\u092F\u092C",
                                          "\u0915\u093E\u0932\u0940",
                                          "\u0915\u093E\u0932\u093E",
                                          "\u0905\u0902\u0927\u0947\u0930\u093E",
                                          "\u0913\u091D\u0932"};
    // What may close the clause: being, becoming, wishing, and the do-verb of an end or a start made.
    constexpr std::string_view being[] = {"\u0939\u094B",
                                          "\u0939\u094B\u0928\u0940",
                                          "\u0939\u094B\u0928\u093E",
                                          "\u0939\u094B\u0902",
                                          "\u0939\u094B\u0917\u093E",
                                          "\u0939\u094B\u0917\u0940",
                                          "\u091C\u093E\u090F",
                                          "\u091C\u093E\u092F\u0947",
                                          "\u091C\u093E\u090F\u0902",
                                          "\u0926\u0947",
                                          "\u0926\u0947\u0902",
                                          "\u091A\u093E\u0939\u093F\u090F",
                                          "\u0915\u0930\u094B",
                                          "\u0915\u0930",
                                          "\u0926\u094B",
                                          "\u0915\u0940\u091C\u093F\u090F",
                                          "\u0915\u0930\u0947\u0902",
                                          "\u0926\u0940\u091C\u093F\u090F"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        std::size_t manner = 0;  // how many words say it is done slowly, or faded
        if (in(t[i], slow_joined)) manner = 1;
        else if (in(t[i], slow) && (t[i + 1] == t[i] || t[i + 1] == from)) manner = 2;
        else if (in(t[i], fade) && in(t[i + 1], having_been)) manner = 2;
        if (manner == 0) continue;
        const std::size_t verb = i + manner;
        const bool comes = in(t[verb], coming), goes = in(t[verb], going);
        if (!comes && !goes) continue;
        const bool made = std::all_of(t.begin() + static_cast<std::ptrdiff_t>(verb) + 1, t.end(),
                                      [&](const std::string& w) { return in(w, being); });
        // Things seen or gone black become so ("दिखे" is itself the wish); only an end or a start is made with the
        // do-verb.
        const bool seen = t[verb].ends_with("\u0947") || t[verb].ends_with("\u0947\u0902");
        const bool of_being =
            verb + 1 < t.size() ? in(t[verb + 1], std::span(being).first(12)) : seen && t[verb] != going[0];
        const bool a_start_or_end = t[verb].starts_with("\u0936") || t[verb].starts_with("\u0916");
        if (!made || (!of_being && !(a_start_or_end && verb + 1 < t.size()))) continue;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.end());
        t.insert(t.end(), {"\u092B\u0947\u0921", comes ? "\u0907\u0928" : "\u0906\u0909\u091F", "\u0915\u0930\u094B"});
        break;
    }
    return t;
}

// "गाना निकाल दो वीडियो से", "म्यूज़िक चाहिए वीडियो में": the video a thing is taken from or put in, said after the verb
// as Hindi may, is read where it is said first.
Tokens with_video_said_last_read(Tokens t) {
    constexpr std::string_view video = "\u0935\u0940\u0921\u093F\u092F\u094B";
    constexpr std::string_view marks[] = {"\u092E\u0947\u0902", "\u0938\u0947", "\u092A\u0930", "\u092A\u0947"};
    // "इस वीडियो में", "पूरे वीडियो से": the word that points at it goes along.
    constexpr std::string_view pointers[] = {"\u0907\u0938", "\u092A\u0942\u0930\u0947"};
    if (t.size() < 4 || t[t.size() - 2] != video || !in(t.back(), marks)) return t;
    std::size_t from = t.size() - 2;
    if (from >= 3 && in(t[from - 1], pointers)) --from;
    std::rotate(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(from), t.end());
    return t;
}

// "दूसरी क्लिप पीछे से २ सेकंड ट्रिम करो", "इसे आगे से एक सेकंड काटो": an amount taken from a clip's back or front is
// taken from its end or its start.
Tokens with_back_and_front_of_a_clip_read(Tokens t) {
    constexpr std::string_view back = "\u092A\u0940\u091B\u0947", front = "\u0906\u0917\u0947", from = "\u0938\u0947";
    constexpr std::string_view object = "\u0915\u094B";
    const auto a_clip = [&](std::size_t k) {
        const std::optional<std::string_view> e = english_word(t[k]);
        return e == std::optional<std::string_view>("clip") || e == std::optional<std::string_view>("it");
    };
    for (std::size_t i = 1; i + 3 < t.size(); ++i) {
        if ((t[i] != back && t[i] != front) || t[i + 1] != from || !time_in_seconds(t, i + 2)) continue;
        if (a_clip(i - 1) || (t[i - 1] == object && i >= 2 && a_clip(i - 2)))
            t[i] = t[i] == back ? "\u0905\u0902\u0924" : "\u0936\u0941\u0930\u0941\u0906\u0924";
    }
    return t;
}

// "undo kr jldi", "clip 3 jaldi delete karo": haste is the speed of what is played only said right before the verb of
// making or playing it ("isko jaldi chalao", "jaldi karo"); before another verb or after the request it hurries the
// asking, and the steps are those of the rest.
Tokens with_haste_of_the_asking_dropped(Tokens t) {
    constexpr std::string_view haste[] = {"jaldi", "jldi", "jaldee"};
    constexpr std::string_view hastened[] = {"make", "play"};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!in(t[i], haste)) continue;
        const std::optional<std::string_view> next = i + 1 < t.size() ? english_word(t[i + 1]) : std::nullopt;
        if (!next || !in(*next, hastened)) t.erase(t.begin() + static_cast<std::ptrdiff_t>(i--));
    }
    return t;
}

// "isko 2 me kaat do", "clip ko 2 part me baant do", "do tukde me kaat do": a thing cut or parted into two, the count
// in digits or words and whichever word for a piece is said, is cut in two, as "do hisso me" reads. After a clip's word
// ("clip 2 me") the number names the clip.
Tokens with_cut_into_two_read(Tokens t) {
    constexpr std::string_view twos[] = {"do", "2", "two"};
    constexpr std::string_view pieces[] = {"hissa", "hisse", "hisso", "hisson", "bhaag", "bhag",  "part",   "parts",
                                           "tukda", "tukde", "tukdo", "tukdon", "tukre", "tukro", "pieces", "piece"};
    constexpr std::string_view ins[] = {"me", "mein", "main", "men"};
    constexpr std::string_view cuts[] = {"kaat", "kaato", "kat", "kato", "baant", "baanto", "baat",
                                         "bant", "split", "cut", "tod",  "todo",  "alag"};
    constexpr std::string_view names[] = {"clip", "clips", "number", "no", "scene", "video"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!in(t[i], twos) || (i > 0 && in(t[i - 1], names))) continue;
        std::size_t k = i + 1;
        const bool piece = in(t[k], pieces);
        if (piece) ++k;
        const bool into = k < t.size() && in(t[k], ins);
        if (into) ++k;
        if (!into || k >= t.size() || !in(t[k], cuts)) continue;
        erase_tokens(t, i, k - i);
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(i), {"do", "hisso", "me"});
        return t;
    }
    return t;
}

Tokens with_word_passes_read(Tokens t) {
    t = with_sound_not_heard_read(with_music_behind_read(with_playhead_where_it_is_read(
        with_lack_of_sound_or_colour_read(with_slow_coming_and_going_read(with_video_said_last_read(std::move(t)))))));
    return with_haste_of_the_asking_dropped(
        with_softeners_dropped(join_phrases(with_cut_into_two_read(with_manner_without_read(with_participles_joined(
            with_change_pointed_at_read(with_playheads_place_read(with_side_of_a_place_read(with_start_gone_to_read(
                with_neighbour_of_this_read(with_can_be_read(with_switched_off_read(with_words_of_a_song_read(
                    with_saying_read(with_praise_read(with_correlative_dropped(with_undone_and_again_read(
                        with_what_was_done_read(with_thing_that_was_put_read(with_what_is_said_read(
                            with_clip_looped_read(with_unwanted_things_read(with_sound_not_wanted_read(
                                with_template_topic_read(with_lead_in_dropped(with_back_and_front_of_a_clip_read(
                                    with_fractions_of_times_read(with_times_said_otherwise_read(
                                        with_mistake_owned_first_dropped(with_pace_of_sounding_read(with_multiples_read(
                                            with_softener_of_a_degree_dropped(with_kind_of_music_dropped(
                                                with_little_said_with_zara_read(with_fractions_in_any_spelling_read(
                                                    std::move(t)))))))))))))))))))))))))))))))))))));
}

}  // namespace hinglish_detail

namespace hd = hinglish_detail;

namespace hinglish_detail {

// An amount or time at word i of the Hindi words read into English: a fraction or a half of a unit, so many times,
// a time, or a count of clips; `i` is left at its last word and `time_at` where a time starts in `out`. False when
// none is there.
bool read_amount_at(const Tokens& t, std::size_t& i, Tokens& out, std::size_t& time_at) {
    constexpr std::size_t no_time = std::string::npos;
    const std::string& w = t[i];
    // "saadhe teen second": three and a half; "aadha second": half of one.
    bool fraction_read = false;
    for (const hd::Fraction& f : hd::fractions)
        if (!fraction_read && hd::in(w, f.words) && i + 1 < t.size())
            if (const auto n = hd::number_before_unit(t, i + 1)) {
                time_at = out.size();
                out.push_back(format_step_number((*n + f.added) * (hd::is_minutes(t[i + 2]) ? 60 : 1)));
                out.emplace_back("seconds");
                i += 2;
                fraction_read = true;
            }
    if (fraction_read) return true;
    // "sava minute", "paune second": the fraction of one unit said alone (a quarter more or less than one); "saadhe"
    // is said only with a count.
    for (const hd::Fraction& f : hd::fractions)
        if (f.added != 0.5 && hd::in(w, f.words) && i + 1 < t.size() && hd::is_unit(t[i + 1])) {
            time_at = out.size();
            out.push_back(format_step_number((1 + f.added) * (hd::is_minutes(t[i + 1]) ? 60 : 1)));
            out.emplace_back("seconds");
            ++i;
            return true;
        }
    // "sawa guna": the fraction of one said alone before "guna" is so many times, as "dedh guna" is.
    for (const hd::Fraction& f : hd::fractions)
        if (f.added != 0.5 && hd::in(w, f.words) && i + 1 < t.size() && hd::in(t[i + 1], hd::times_words)) {
            out.push_back(format_step_number(1 + f.added));
            out.emplace_back("times");
            ++i;
            time_at = no_time;
            return true;
        }
    // "das se pandrah second tak": a span's first time takes its unit from the second's, so a number word of one to ten
    // before "se" and a time is the number, as "bees se pachees second" is.
    if (i + 3 < t.size() && (t[i + 1] == "se" || t[i + 1] == "say") && hd::time_in_seconds(t, i + 2))
        if (const auto n = hd::spelled_number(w); n && !hd::is_minutes(t[i + 3])) {
            out.push_back(format_step_number(*n));
            time_at = no_time;
            return true;
        }
    // "das percent": a number word of one to ten before "percent" is the number; "do" is the helper nowhere there.
    constexpr std::string_view percents[] = {"percent", "pratishat", "%"};
    if (i + 1 < t.size() && hd::in(t[i + 1], percents))
        if (const auto n = hd::spelled_number(w)) {
            out.push_back(format_step_number(*n));
            time_at = no_time;
            return true;
        }
    if (hd::in(w, hd::halves) && i + 1 < t.size() && hd::is_unit(t[i + 1])) {
        time_at = out.size();
        out.emplace_back(hd::is_minutes(t[i + 1]) ? "30" : "0.5");
        out.emplace_back("seconds");
        ++i;
        return true;
    }
    // "do guna", "तीन गुना": so many times.
    if (i + 1 < t.size() && hd::in(t[i + 1], hd::times_words))
        if (const auto n = number_word_value(t[i]) ? number_word_value(t[i]) : hd::spelled_number(t[i])) {
            out.push_back(format_step_number(*n));
            out.emplace_back("times");
            ++i;
            time_at = no_time;
            return true;
        }
    // "आधे मिनट पर": a time a phrase of the tables read whole ("30 seconds") takes its postposition as digits do.
    if (w.ends_with(" seconds") && number_word_value(std::string_view(w).substr(0, w.size() - 8))) {
        time_at = out.size();
        out.push_back(w);
        return true;
    }
    if (const auto n = hd::clip_count(t, i)) {
        out.push_back(format_step_number(*n));
        time_at = no_time;
        return true;
    }
    if (const auto time = hd::time_in_seconds(t, i)) {
        time_at = out.size();
        out.push_back(format_step_number(time->first));
        out.emplace_back("seconds");
        i += time->second - 1;
        return true;
    }
    return false;
}

}  // namespace hinglish_detail

std::string hyphened_words_joined(std::string_view request) { return hd::with_hyphened_words_joined(request); }

std::optional<std::string> english_form(std::string_view request) {
    std::optional<hd::Tokens> hindi = hd::hindi_words(request);
    if (!hindi) return std::nullopt;
    const hd::Tokens t = hd::with_word_passes_read(std::move(*hindi));
    hd::Tokens out;
    // Where the time that a postposition follows starts in `out` (none: no time just before).
    constexpr std::size_t no_time = std::string::npos;
    std::size_t time_at = no_time;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& w = t[i];
        if (hd::read_amount_at(t, i, out, time_at)) continue;
        // "5 se 10 second": the first number of a span has no unit of its own.
        if (number_word_value(w) && i + 1 < t.size() && hd::in(t[i + 1], hd::postpositions[2].hindi)) {
            time_at = out.size();
            out.push_back(w);
        } else {
            // "pehle wale ko": the one of that place, a clip.
            constexpr std::string_view places[] = {"first", "second", "third", "fourth", "last", "next", "previous"};
            // "दूसरी को म्यूट करो": a place with the object's "को" is a clip too, never the unit "second"; so is one
            // counted from a place ("आखिरी से पहले वाली को").
            constexpr std::string_view object_marks[] = {"ko", "\u0915\u094B"};
            const auto a_place = [&](std::size_t back) {
                return out.size() >= back &&
                       std::ranges::find(places, std::string_view(out[out.size() - back])) != std::end(places);
            };
            const bool counted_from_a_place =
                !out.empty() && (out.back() == "before" || out.back() == "after") && a_place(2);
            if (time_at == no_time && (hd::in(w, hd::postpositions[1].hindi) || hd::in(w, object_marks)) &&
                (a_place(1) || counted_from_a_place)) {
                out.emplace_back("clip");
                continue;
            }
            // "15 second ka chhota karo": a thing made so long, the adjective after "ka" saying only which
            // way it goes, where "2 second chhota karo" is shorter by the amount.
            if (time_at != no_time && hd::in(w, hd::of_words) && i + 1 < t.size() && hd::says_a_length(t[i + 1])) {
                out.emplace_back("long");
                ++i;
                time_at = no_time;
                continue;
            }
            const hd::Postposition* post = nullptr;
            for (const hd::Postposition& pp : hd::postpositions)
                if (hd::in(w, pp.hindi)) post = &pp;
            if (post != nullptr) {
                if (time_at != no_time) {
                    // "20 se 25 second wala": the time that ends a span goes "to" it.
                    const bool ends_span = time_at >= 2 && out[time_at - 2] == "from" &&
                                           number_word_value(out[time_at - 1]) && post->before_time == "at";
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(time_at),
                               std::string(ends_span ? "to" : post->before_time));
                } else if (post->before_time == "to" && out.size() >= 3 && out[out.size() - 3] == "from" &&
                           number_word_value(out[out.size() - 2]) && number_word_value(out.back())) {
                    // "0 से 100 तक": a span of plain numbers, the second its end.
                    out.insert(out.end() - 1, "to");
                } else if (!post->elsewhere.empty()) {
                    out.push_back(std::string(post->elsewhere));
                }
                time_at = no_time;
                continue;
            }
            // "दो कैमरे": two of a thing, said first or after a postposition; after a verb it is the verb's helper.
            if (w == "\u0926\u094B" && i + 1 < t.size() && (i == 0 || hd::in(t[i - 1], hd::of_words))) {
                out.emplace_back("two");
                continue;
            }
            // The helper after a verb ("हटा दो", "फ्लिप कर दीजिए") adds nothing to it; before a unit or
            // next to a clip noun it was read as a number above.
            if (hd::in(w, hd::verb_helpers) && i > 0 && !out.empty() && !number_word_value(out.back()) &&
                (hd::latin_word(out.back()) || out.back().ends_with('*')))
                continue;
            hd::push_english_word(t, i, time_at != no_time, out);
        }
        if (out.empty() || !number_word_value(out.back())) time_at = no_time;
    }
    out = hd::in_hindi_orders_read(std::move(out), std::ranges::any_of(base::decode_utf8(request), [](char32_t c) {
                                       return c >= 0x900 && c <= 0x97F;
                                   }));
    out = hd::with_sizes_read(std::move(out));
    // "ब्लैक व्हाइट": the look of two colours is said without its "and" as often as with it.
    // "पुराना फ़िल्टर", "पुराना सा लुक": an old look or filter is the vintage one, however the words came apart.
    constexpr std::string_view looks[] = {"look", "filter", "style"};
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == "black" && out[i + 1] == "white")
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i + 1), "and");
        if (out[i] == "old" && hd::in(out[i + 1], looks)) out[i] = "vintage";
        // "विंटेज लगाओ", "ब्लैक एंड व्हाइट डाल दो": a look's name put on, its noun left out, is the look applied.
        constexpr std::string_view look_names[] = {"vintage", "warm", "cool", "cinematic", "black and white"};
        const bool black_and_white = out[i] == "white" && i >= 2 && out[i - 1] == "and" && out[i - 2] == "black";
        if (i + 2 == out.size() && out[i + 1] == "add" && (hd::in(out[i], look_names) || black_and_white))
            out[i + 1] = "apply";
        // "नंबर 4 वाली क्लिप": the clip's number said before it names the clip, never an amount of the step.
        if (i + 2 < out.size() && out[i] == "number" && number_word_value(out[i + 1]) && out[i + 2] == "clip")
            std::rotate(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(i + 2),
                        out.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    std::string text = " ";
    for (const std::string& w : out)
        if (!w.empty()) text += w + " ";
    if (text.size() == 1) text += ' ';
    // "गाने के आखिर में दो सेकंड का फेड आउट": the end said with a fade out, or the start with a fade in, is the fade's
    // own edge; with the fade's length between them it says nothing more.
    constexpr std::pair<std::string_view, std::string_view> edges[] = {{" at the end ", " fade out "},
                                                                       {" at the start ", " fade in "}};
    // A fade said with no way after it there ("गाने के अंत में फ़ेड दो") is the fade of that edge; a fade transition
    // is its own thing.
    for (const auto& [edge, fade] : edges)
        if (const std::size_t at = text.find(edge); at != std::string::npos) {
            const std::size_t bare = text.find(" fade ", at);
            if (bare != std::string::npos && text.compare(bare, 9, " fade in ") != 0 &&
                text.compare(bare, 10, " fade out ") != 0 && text.compare(bare + 6, 11, "transition ") != 0)
                text.replace(bare, 6, fade);
            if (const std::size_t faded = text.find(fade, at);
                faded != std::string::npos && text.find(" seconds ", at) < faded)
                text.erase(at, edge.size() - 1);
        }
    return prepare_text(text);
}

namespace {

// "एक टाइटल लगाओ जिसमें लिखा हो 'Hello'": a new title or text whose words follow "in which is written", the words
// kept as typed; none for any other request.
std::optional<std::string> words_a_new_text_says(const std::vector<std::string_view>& raw) {
    constexpr std::string_view which_says[] = {
        "\u091C\u093F\u0938\u092E\u0947\u0902 \u0932\u093F\u0916\u093E \u0939\u094B",
        "\u091C\u093F\u0938\u092E\u0947\u0902 \u0932\u093F\u0916\u093E \u0939\u0948",
        "\u091C\u093F\u0938\u092A\u0930 \u0932\u093F\u0916\u093E \u0939\u094B",
        // The relative's postposition written apart or joined, "on" as "in" ("जिस पर", "जिसपे", "जिस में", "जिसमे").
        "\u091C\u093F\u0938 \u092A\u0930 \u0932\u093F\u0916\u093E \u0939\u094B",
        "\u091C\u093F\u0938 \u092A\u0930 \u0932\u093F\u0916\u093E \u0939\u0948",
        "\u091C\u093F\u0938\u092A\u0930 \u0932\u093F\u0916\u093E \u0939\u0948",
        "\u091C\u093F\u0938\u092A\u0947 \u0932\u093F\u0916\u093E \u0939\u094B",
        "\u091C\u093F\u0938 \u092A\u0947 \u0932\u093F\u0916\u093E \u0939\u094B",
        "\u091C\u093F\u0938 \u092E\u0947\u0902 \u0932\u093F\u0916\u093E \u0939\u094B",
        "\u091C\u093F\u0938\u092E\u0947 \u0932\u093F\u0916\u093E \u0939\u094B",
        // The same in Latin letters ("ek title daalo jisme likha ho Happy Diwali").
        "jisme likha ho", "jisme likha hai", "jismein likha ho", "jismein likha hai", "jispe likha ho",
        "jispar likha ho"};
    constexpr std::string_view text_nouns[] = {"\u091F\u093E\u0907\u091F\u0932",
                                               "\u091F\u0947\u0915\u094D\u0938\u094D\u091F", "text", "title"};
    // "'Sale' लिखा हुआ टेक्स्ट डालो", "'मेरी रेसिपी' नाम का टाइटल डालो": the words in quotes first, the new text after.
    const auto closes = [](std::string_view t) {
        return t.ends_with('"') || t.ends_with('\'') || t.ends_with("\u201D") || t.ends_with("\u2019");
    };
    if (!raw.empty() && hd::without_quotes(raw.front()) != raw.front()) {
        std::size_t close = 0;
        const std::string_view first =
            raw.front().substr(raw.front().starts_with('"') || raw.front().starts_with('\'') ? 1 : 3);
        if (!closes(first))
            for (close = 1; close < raw.size() && !closes(raw[close]);) ++close;
        if (close + 1 < raw.size()) {
            const std::string_view text = hd::without_quotes(
                std::string_view(raw.front().data(),
                                 static_cast<std::size_t>(raw[close].data() + raw[close].size() - raw.front().data())));
            const auto after = raw.begin() + static_cast<std::ptrdiff_t>(close + 1);
            const bool named = std::any_of(
                after, after + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, raw.size() - close - 1)),
                [&](std::string_view w) { return hd::in(w, text_nouns); });
            if (named && !text.empty() && is_usable_text(text))
                return "add text that says \"" + std::string(text) + "\"";
        }
    }
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const std::size_t n = hd::raw_phrase_length(raw, i, which_says);
        if (n == 0 || i + n >= raw.size()) continue;
        const bool named = std::ranges::any_of(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(i),
                                               [&](std::string_view w) { return hd::in(w, text_nouns); });
        const std::string_view text = hd::without_quotes(std::string_view(
            raw[i + n].data(), static_cast<std::size_t>(raw.back().data() + raw.back().size() - raw[i + n].data())));
        if (!named || text.empty() || !is_usable_text(text)) return std::nullopt;
        return "add text that says \"" + std::string(text) + "\"";
    }
    return std::nullopt;
}

// "'नमस्ते' लिख दो", "Hello लिख दो", "'Hi' बोलो", "damn को बीप कर दो": the words first, as typed, then what is
// done with them (written on the screen, said aloud, bleeped) and nothing after it but a helper. Words not
// in quotes are taken only when they are Latin and the readers know none of them ("कैप्शन लिख दो" is no text).
std::optional<std::string> words_then_their_verb(const std::vector<std::string_view>& raw) {
    struct Verb {
        std::string_view english;  // the request's English with "{}" where the words go
        std::array<std::string_view, 10> devanagari;
    };
    static constexpr Verb verbs[] = {
        {"add text that says \"{}\"",
         {"\u0932\u093F\u0916\u094B", "\u0932\u093F\u0916 \u0926\u094B", "\u0932\u093F\u0916\u093F\u090F",
          "\u0932\u093F\u0916 \u0926\u0940\u091C\u093F\u090F", "\u0932\u093F\u0916\u0947\u0902",
          "\u0932\u093F\u0916 \u0926\u0947\u0902", "\u0932\u093F\u0916\u0928\u093E", "", "", ""}},
        {"say \"{}\"",
         {"\u092C\u094B\u0932\u0915\u0930 \u0938\u0941\u0928\u093E\u0913",
          "\u092C\u094B\u0932 \u0915\u0930 \u0938\u0941\u0928\u093E\u0913", "\u092C\u094B\u0932\u094B",
          "\u092C\u094B\u0932 \u0926\u094B", "\u092C\u094B\u0932\u093F\u090F", "\u092C\u094B\u0932\u0947\u0902",
          "\u092C\u094B\u0932 \u0926\u0940\u091C\u093F\u090F", "\u0938\u0941\u0928\u093E\u0913", "\u0915\u0939\u094B",
          "\u0915\u0939 \u0926\u094B"}},
        {"bleep {}",
         {"\u092C\u0940\u092A \u0915\u0930\u094B", "\u092C\u0940\u092A \u0915\u0930 \u0926\u094B",
          "\u092C\u0940\u092A \u0915\u0930\u0947\u0902", "\u092C\u0940\u092A \u0915\u0940\u091C\u093F\u090F",
          "\u092C\u0940\u092A \u0915\u0930 \u0926\u0940\u091C\u093F\u090F", "\u092C\u0940\u092A", "", "", "", ""}},
        // Romanised Hindi's verbs of writing and saying.
        {"add text that says \"{}\"",
         {"likho", "likh do", "likhdo", "likhiye", "likh dijiye", "likh de", "likhna", "likhen", "likh dena", ""}},
        {"say \"{}\"",
         {"bolo", "bol do", "boliye", "bol ke sunao", "bolke sunao", "bol kar sunao", "bol dijiye", "bolna", "kaho",
          "padh ke sunao"}},
        // "shit ko beep karo": the word bleeped before its verb, in Latin letters as in Devanagari.
        {"bleep {}",
         {"beep karo", "beep kar do", "beep kardo", "beep kro", "bleep karo", "bleep kar do", "beep lagao",
          "beep laga do", "bleep lagao", "censor karo"}}};
    constexpr std::string_view helpers[] = {"\u0926\u094B",
                                            "\u0926\u0940\u091C\u093F\u090F",
                                            "\u0926\u0947\u0902",
                                            "\u091C\u0940",
                                            "please",
                                            "\u092A\u094D\u0932\u0940\u091C\u093C",
                                            "pls",
                                            "plz"};
    // Each word prepared once: every verb is tried at every word.
    hd::Tokens keys;
    for (std::string_view w : raw) keys.emplace_back(base::trim_white_space(prepare_text(w)));
    const auto key = [&](std::size_t i) { return keys[i]; };
    for (std::size_t at = 1; at < raw.size(); ++at)
        for (const Verb& verb : verbs) {
            const std::size_t n = hd::matched_length(keys, at, verb.devanagari);
            if (n == 0) continue;
            for (std::size_t k = at + n; k < raw.size(); ++k)
                if (!hd::in(key(k), helpers)) return std::nullopt;
            // "damn को बीप करो": the object's "को" is no word of it.
            constexpr std::string_view object_marks[] = {"\u0915\u094B", "ko"};
            const std::size_t end = hd::in(key(at - 1), object_marks) ? at - 1 : at;
            if (end == 0) return std::nullopt;
            const std::string_view typed(
                raw.front().data(),
                static_cast<std::size_t>(raw[end - 1].data() + raw[end - 1].size() - raw.front().data()));
            const std::string_view text = hd::without_quotes(typed);
            // Quoted is the whole run in quotes; a quote at one end only leaves words before it.
            const bool quoted = text.size() + 2 <= typed.size() && text.data() > typed.data() &&
                                text.data() + text.size() < typed.data() + typed.size();
            for (std::size_t k = 0; !quoted && k < end; ++k) {
                const std::string w = key(k);
                if (!hd::latin_word(w) || hd::in(w, hd::hinglish_markers) || hd::english_word(w) ||
                    hd::english_word_by_stem(w) || std::ranges::find(hd::known_names(), w) != hd::known_names().end())
                    return std::nullopt;
            }
            // In Latin letters a word unquoted may name a thing as well as be the words to show ("hashtags likh do"):
            // the words to show are typed as they will show, with a capital first.
            // A word bleeped is typed as said, in any case.
            const bool bleeped = verb.english.starts_with("bleep");
            if (!quoted && !bleeped && hd::latin_word(key(at)) && !(typed.front() >= 'A' && typed.front() <= 'Z'))
                return std::nullopt;
            // A word bleeped is one word.
            // "gaali ko beep karo": the swearing in general, no word of it.
            constexpr std::string_view swearing[] = {"gaali", "gali", "gaaliyan", "galiyan", "gaaliyon", "galiyon"};
            if (text.empty() || !is_usable_text(text) ||
                (bleeped && (base::split_white_space(text).size() != 1 ||
                             hd::in(base::trim_white_space(prepare_text(text)), swearing))))
                return std::nullopt;
            std::string english(verb.english);
            english.replace(english.find("{}"), 2, text);
            return english;
        }
    return std::nullopt;
}

// "टाइटल डालो 'Hello'", "एक नया टेक्स्ट जोड़ो \"Sale\"": a new title or text, then its words in quotes at the end.
std::optional<std::string> quoted_words_after_a_new_text(const std::vector<std::string_view>& raw) {
    constexpr std::string_view leading[] = {"\u090F\u0915", "\u0928\u092F\u093E", "\u0928\u0908", "\u0928\u092F\u0940",
                                            // Romanised Hindi.
                                            "ek", "naya", "nayi", "nai", "new"};
    constexpr std::string_view nouns[] = {"\u091F\u093E\u0907\u091F\u0932",
                                          "\u091F\u0947\u0915\u094D\u0938\u094D\u091F",
                                          "\u0936\u0940\u0930\u094D\u0937\u0915",
                                          "title",
                                          "text",
                                          "heading"};
    constexpr std::string_view add_verbs[] = {
        "\u0921\u093E\u0932\u094B", "\u0921\u093E\u0932 \u0926\u094B", "\u0932\u0917\u093E\u0913",
        "\u0932\u0917\u093E \u0926\u094B", "\u091C\u094B\u0921\u093C\u094B", "\u091C\u094B\u0921\u093C \u0926\u094B",
        "\u092C\u0928\u093E\u0913", "\u092C\u0928\u093E \u0926\u094B",
        // Romanised Hindi.
        "daalo", "dalo", "daal do", "daaldo", "lagao", "laga do", "lagado", "jodo", "jod do", "banao", "bana do",
        "add karo", "add kar do", "add kardo", "add krdo", "add kro"};
    const auto key = [&](std::size_t i) { return std::string(base::trim_white_space(prepare_text(raw[i]))); };
    std::size_t i = 0;
    while (i < raw.size() && hd::in(key(i), leading)) ++i;
    if (i >= raw.size() || !hd::in(key(i), nouns)) return std::nullopt;
    const std::size_t n = hd::raw_phrase_length(raw, i + 1, add_verbs);
    if (n == 0 || i + 1 + n >= raw.size()) return std::nullopt;
    const std::string_view typed(
        raw[i + 1 + n].data(), static_cast<std::size_t>(raw.back().data() + raw.back().size() - raw[i + 1 + n].data()));
    const std::string_view text = hd::without_quotes(typed);
    if (text.empty() || text.size() + 2 > typed.size() || text.data() == typed.data() || !is_usable_text(text))
        return std::nullopt;
    return "add text that says \"" + std::string(text) + "\"";
}

// The verbs of a title's words: changed into ("badal ke"), the do-verb that ends a change, and putting in.
namespace title_verbs {
constexpr std::string_view changed_into[] = {"badal ke",
                                             "badal kar",
                                             "badalkar",
                                             "badalke",
                                             "\u092C\u0926\u0932\u0915\u0930",
                                             "\u092C\u0926\u0932 \u0915\u0930",
                                             "\u092C\u0926\u0932 \u0915\u0947"};
constexpr std::string_view do_verbs[] = {"karo",
                                         "kar do",
                                         "kar dijiye",
                                         "kardo",
                                         "kro",
                                         "rakho",
                                         "rakh do",
                                         "\u0915\u0930\u094B",
                                         "\u0915\u0930 \u0926\u094B",
                                         "\u0915\u0940\u091C\u093F\u090F",
                                         "\u0930\u0916\u094B",
                                         "\u0939\u094B\u0928\u093E \u091A\u093E\u0939\u093F\u090F",
                                         "\u0939\u094B \u091C\u093E\u090F",
                                         "\u091A\u093E\u0939\u093F\u090F"};
constexpr std::string_view put_verbs[] = {"daalo",
                                          "dalo",
                                          "daal do",
                                          "dal do",
                                          "lagao",
                                          "laga do",
                                          "rakho",
                                          "rakh do",
                                          "\u0921\u093E\u0932\u094B",
                                          "\u0921\u093E\u0932 \u0926\u094B",
                                          "\u0921\u093E\u0932\u093F\u090F",
                                          "\u0932\u0917\u093E\u0913",
                                          "\u0932\u0917\u093E \u0926\u094B",
                                          "\u0932\u0917\u093E\u0907\u090F",
                                          "\u0930\u0916\u094B",
                                          "\u0930\u0916 \u0926\u094B"};
}  // namespace title_verbs

std::optional<std::string> title_frame_english(const std::vector<std::string_view>& raw) {
    namespace rw = request_words;
    const auto key = [&](std::size_t i) { return std::string(base::trim_white_space(prepare_text(raw[i]))); };
    if (std::optional<std::string> said = words_a_new_text_says(raw)) return said;
    // The title noun first (after "ab", "zara" and the like), then its postposition.
    constexpr std::string_view lead_in[] = {"ab", "please", "zara", "jara", "bas", "is", "iss", "video", "ka", "ke",
                                            "mujhe",
                                            // Who wants it ("मुझे टाइटल में 'Hi' चाहिए").
                                            "\u092E\u0941\u091D\u0947",
                                            // The same asking words in Devanagari ("कृपया", "ज़रा", "अब", "बस").
                                            "\u0915\u0943\u092A\u092F\u093E", "\u091C\u0930\u093E",
                                            "\u091C\u093C\u0930\u093E", "\u0905\u092C", "\u092C\u0938"};
    // In Latin letters the video said with "pe" ("on") is its picture, where "video mein" may be what it holds.
    constexpr std::string_view on_marks[] = {"pe", "par", "pr"};
    const auto on_latin_video_at = [&](std::size_t k) {
        return k + 1 < raw.size() && key(k) == "video" && hd::in(key(k + 1), on_marks);
    };
    std::size_t i = 0;
    while (i < raw.size() && hd::in(key(i), lead_in) && !on_latin_video_at(i)) ++i;
    // New words written on the screen are a text of their own ("screen pe 'Hello' likho").
    constexpr std::string_view screen_nouns[] = {"screen", "\u0938\u094D\u0915\u094D\u0930\u0940\u0928",
                                                 "\u0935\u0940\u0921\u093F\u092F\u094B"};
    // Words written on the video are its only in quotes ("वीडियो में जो बोला है उसे लिख दो" is the captions).
    const bool on_video = i < raw.size() && key(i) == "\u0935\u0940\u0921\u093F\u092F\u094B";
    const bool on_latin_video = on_latin_video_at(i);
    const bool on_screen =
        i < raw.size() && ((hd::in(key(i), screen_nouns) &&
                            (!on_video || (i + 2 < raw.size() && hd::without_quotes(raw[i + 2]) != raw[i + 2]))) ||
                           on_latin_video);
    if (i >= raw.size() || !(on_screen || hd::in(key(i), rw::title_nouns))) return std::nullopt;
    ++i;
    while (i < raw.size() && hd::in(key(i), rw::title_postpositions)) ++i;
    // The title's text named ("title ka text Hello rakho", "टाइटल का टेक्स्ट 'Welcome' कर दो"): its words follow
    // the text noun.
    // Its name is its words too ("title ka naam 'Hello' rakho", "टाइटल का नाम 'Hello' रखो").
    constexpr std::string_view text_nouns[] = {"\u091F\u0947\u0915\u094D\u0938\u094D\u091F", "\u0936\u092C\u094D\u0926",
                                               "text", "naam", "\u0928\u093E\u092E"};
    constexpr std::string_view possessives[] = {"ka", "ki", "ke", "\u0915\u093E", "\u0915\u0940", "\u0915\u0947"};
    // "टाइटल की जगह 'Hi' लिखो", "title ki jagah Hi likho": words written in the title's place are its new words.
    constexpr std::string_view place_of[] = {"jagah", "jagha", "\u091C\u0917\u0939", "\u0938\u094D\u0925\u093E\u0928"};
    if (!on_screen && i + 2 < raw.size() && hd::in(key(i), possessives) && hd::in(key(i + 1), place_of))
        for (i += 2; i < raw.size() && hd::in(key(i), rw::title_postpositions);) ++i;
    const std::size_t noun = i < raw.size() && hd::in(key(i), possessives) ? i + 1 : i;
    const bool text_named = !on_screen && noun < raw.size() && hd::in(key(noun), text_nouns);
    if (text_named)
        for (i = noun + 1; i < raw.size() && hd::in(key(i), rw::title_postpositions);) ++i;
    // The title changed into its new words ("title badal ke 'Hello' kar do", "टाइटल बदलकर 'Hello' करो"):
    // the words run up to the do-verb that ends the request, as they run up to the verb of writing.
    const std::size_t change = on_screen ? 0 : hd::raw_phrase_length(raw, i, title_verbs::changed_into);
    // New words in quotes made the title's with the do-verb alone ("title ko 'Hello' kar do").
    const bool quoted = change == 0 && !on_screen && i < raw.size() && hd::without_quotes(raw[i]) != raw[i];
    const std::span<const std::string_view> ends = change > 0 ? std::span<const std::string_view>(title_verbs::do_verbs)
                                                              : std::span<const std::string_view>(rw::write_verbs);
    i += change;
    // The words as typed up to the verb of writing, which ends the request (with its "karo", "do").
    const std::size_t from = i;
    // Put in the title ("title mein Hello daalo") or kept as its text ("title ka text Hello rakho"), the words
    // are new words only when the readers know none of them ("title mein animation daalo" is no text).
    const bool put = change == 0 && !on_screen;
    const auto end_at = [&](std::size_t k) {
        if (const std::size_t n = hd::raw_phrase_length(raw, k, ends); n > 0) return n;
        if (const std::size_t n = quoted || text_named ? hd::raw_phrase_length(raw, k, title_verbs::do_verbs) : 0;
            n > 0)
            return n;
        return put ? hd::raw_phrase_length(raw, k, title_verbs::put_verbs) : 0;
    };
    while (i < raw.size() && end_at(i) == 0) ++i;
    if (i == from || i >= raw.size()) return std::nullopt;
    // "टाइटल बड़े अक्षरों में लिखो", "title hindi mein likho": words unquoted that end in "in" say how the title is
    // written (its letters, its language), never its new words.
    constexpr std::string_view in_words[] = {"\u092E\u0947\u0902", "mein", "me", "mai"};
    if (!quoted && hd::in(key(i - 1), in_words)) return std::nullopt;
    // Unquoted words written on the screen are typed as they will show, with a capital first, or are none the readers
    // know; and none of the sentence's own Hindi: "screen pe jo bola hai wo likh do" is what is said, the captions'.
    const bool capital = raw[from].front() >= 'A' && raw[from].front() <= 'Z';
    const bool guarded =
        !quoted && change == 0 && ((on_screen && !capital) || hd::raw_phrase_length(raw, i, ends) == 0);
    for (std::size_t k = from; !quoted && on_screen && k < i; ++k)
        if (hd::in(key(k), hd::hinglish_markers)) return std::nullopt;
    for (std::size_t k = from; guarded && k < i; ++k) {
        const std::string w = key(k);
        std::string one = w;
        if (one.ends_with('s')) one.pop_back();
        if (hd::english_word(w) || hd::english_word_by_stem(w) || (!hd::latin_word(w) && hd::loanword(w)) ||
            std::ranges::find(hd::known_names(), w) != hd::known_names().end() ||
            std::ranges::find(hd::known_names(), one) != hd::known_names().end())
            return std::nullopt;
    }
    constexpr std::string_view helpers[] = {"do", "dijiye", "dena", "please", "na", "\u0926\u094B",
                                            "\u0926\u0940\u091C\u093F\u090F", "\u0926\u0947\u0902",
                                            // The helper as "तू" says it ("कर दे"), and deferred ("कर देना").
                                            "\u0926\u0947", "\u0926\u0947\u0928\u093E"};
    for (std::size_t k = i + end_at(i); k < raw.size(); ++k)
        if (!hd::in(key(k), helpers)) return std::nullopt;
    // Words in quotes among them are the new words, the rest how they are put ("title ka text change karke 'Pasta'
    // likho").
    std::size_t first = from, last = i - 1;
    const auto opens = [](std::string_view w) { return hd::without_quotes(w).data() != w.data(); };
    const auto closes = [](std::string_view w) {
        return hd::without_quotes(w).data() + hd::without_quotes(w).size() != w.data() + w.size();
    };
    if (const auto open = std::ranges::find_if(raw.begin() + static_cast<std::ptrdiff_t>(from),
                                               raw.begin() + static_cast<std::ptrdiff_t>(i), opens);
        open != raw.begin() + static_cast<std::ptrdiff_t>(i)) {
        first = static_cast<std::size_t>(open - raw.begin());
        for (last = first; last + 1 < i && !closes(raw[last]); ++last) {}
    }
    const std::string_view text = hd::without_quotes(std::string_view(
        raw[first].data(), static_cast<std::size_t>(raw[last].data() + raw[last].size() - raw[first].data())));
    if (text.empty() || !is_usable_text(text)) return std::nullopt;
    if (on_screen) return "add text that says \"" + std::string(text) + "\"";
    return "change the title to \"" + std::string(text) + "\"";
}

// "screen pe likho Subscribe karo", "title mein likho Sunday Special": the words said after the verb of writing, as
// typed to the end with a capital first; Latin words of the sentence's own Hindi ("karo") may be among them, so they
// are never read as its words.
std::optional<std::string> capitalised_words_after_their_verb(const std::vector<std::string_view>& raw) {
    namespace rw = request_words;
    const auto key = [&](std::size_t i) { return std::string(base::trim_white_space(prepare_text(raw[i]))); };
    constexpr std::string_view lead_in[] = {"ab", "please", "zara", "jara", "bas"};
    std::size_t i = 0;
    while (i < raw.size() && hd::in(key(i), lead_in)) ++i;
    if (i >= raw.size() || !(key(i) == "screen" || hd::in(key(i), rw::title_nouns))) return std::nullopt;
    const bool on_screen = key(i) == "screen";
    for (++i; i < raw.size() && hd::in(key(i), rw::title_postpositions);) ++i;
    const std::size_t n = hd::raw_phrase_length(raw, i, rw::write_verbs);
    if (n == 0 || i + n >= raw.size()) return std::nullopt;
    const std::size_t from = i + n;
    if (!(raw[from].front() >= 'A' && raw[from].front() <= 'Z')) return std::nullopt;
    // "screen pe likho Hello aur music lagao": a joining word may start a second ask.
    constexpr std::string_view joiners[] = {"aur", "or", "phir", "fir", "fr", "and", "then"};
    for (std::size_t k = from; k < raw.size(); ++k)
        if (!hd::latin_word(key(k)) || hd::in(key(k), joiners) || raw[k].back() == ',') return std::nullopt;
    const std::string_view text(raw[from].data(),
                                static_cast<std::size_t>(raw.back().data() + raw.back().size() - raw[from].data()));
    if (!is_usable_text(text)) return std::nullopt;
    return (on_screen ? "add text that says \"" : "change the title to \"") + std::string(text) + "\"";
}

// The title's words asked for in the other orders of everyday Hindi, as the order the frames read: a can-you
// question ("क्या टाइटल को 'Hi' कर सकते हो?", "title ko 'Hi' kar sakte ho") is the request it names, its verb's
// stem with the helper "दो"; words in quotes said after the verb that puts them in the title ("टाइटल में लिखो 'Hi'")
// stand before it, where Hindi says them first. None when the request has neither order.
std::optional<std::string> title_request_in_usual_order(const std::vector<std::string_view>& raw) {
    namespace rw = request_words;
    const auto key = [&](std::size_t i) { return std::string(base::trim_white_space(prepare_text(raw[i]))); };
    const auto joined = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t k = from; k < to; ++k) out += std::string(raw[k]) + " ";
        return out;
    };
    constexpr std::string_view can[] = {"\u0938\u0915\u0924\u0947",
                                        "\u0938\u0915\u0924\u0940",
                                        "\u0938\u0915\u094B\u0917\u0947",
                                        "\u0938\u0915\u0947\u0902\u0917\u0947",
                                        "sakte",
                                        "sakti",
                                        "sakoge",
                                        "sakenge"};
    constexpr std::string_view be[] = {"\u0939\u094B", "\u0939\u0948\u0902", "\u0939\u0948", "ho", "hain", "hai"};
    constexpr std::string_view asking[] = {
        "\u0915\u094D\u092F\u093E", "\u0906\u092A", "\u0924\u0941\u092E", "kya", "aap", "tum"};
    std::size_t end = raw.size();
    if (end > 0 && hd::in(key(end - 1), be)) --end;
    if (end >= 3 && hd::in(key(end - 1), can)) {
        std::size_t from = 0;
        while (from < end && hd::in(key(from), asking)) ++from;
        const bool latin = hd::latin_word(key(end - 2));
        return joined(from, end - 1) + (latin ? "do" : "\u0926\u094B");
    }
    // The words in quotes that end the request, after a verb that follows the title's postposition.
    const auto opens = [](std::string_view w) { return hd::without_quotes(w).data() != w.data(); };
    const std::string_view last = raw.empty() ? std::string_view() : hd::without_quotes(raw.back());
    if (raw.empty() || last.data() + last.size() == raw.back().data() + raw.back().size()) return std::nullopt;
    std::size_t open = raw.size() - 1;
    while (open > 0 && !opens(raw[open])) --open;
    if (!opens(raw[open])) return std::nullopt;
    for (std::size_t verb = 2; verb < open; ++verb) {
        const std::size_t n = std::max({hd::raw_phrase_length(raw, verb, rw::write_verbs),
                                        hd::raw_phrase_length(raw, verb, title_verbs::put_verbs),
                                        hd::raw_phrase_length(raw, verb, title_verbs::do_verbs)});
        if (n == 0 || verb + n != open || !hd::in(key(verb - 1), rw::title_postpositions)) continue;
        return joined(0, verb) + joined(open, raw.size()) + joined(verb, open);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// "Thank you लिखा हुआ टेक्स्ट जोड़ दो", "'Bye' लिखा टेक्स्ट डालो": a text put with its words said as written on it is
// those words written ("Thank you लिख दो"), with whatever was said before them; none for any other request.
std::optional<std::string> written_text_as_its_words(const std::vector<std::string_view>& raw) {
    const auto key = [&](std::size_t i) { return hd::without_nukta(base::trim_white_space(prepare_text(raw[i]))); };
    constexpr std::string_view written[] = {"\u0932\u093F\u0916\u093E", "\u0932\u093F\u0916\u0940",
                                            "\u0932\u093F\u0916\u0947"};
    constexpr std::string_view being[] = {"\u0939\u0941\u0906", "\u0939\u0941\u0908", "\u0939\u0941\u090F"};
    // Only a text: a title so put would point at the title there is, where the words are a text of their own.
    constexpr std::string_view texts[] = {"\u091F\u0947\u0915\u094D\u0938\u094D\u091F"};
    constexpr std::string_view puts[] = {"\u0921\u093E\u0932\u094B",
                                         "\u0921\u093E\u0932",
                                         "\u0932\u0917\u093E\u0913",
                                         "\u0932\u0917\u093E",
                                         "\u091C\u094B\u0921\u094B",
                                         "\u091C\u094B\u0921",
                                         "\u0921\u093E\u0932\u093F\u090F",
                                         "\u0932\u0917\u093E\u0907\u090F",
                                         "\u091C\u094B\u0921\u093F\u090F",
                                         "\u0926\u093F\u0916\u093E\u0913",
                                         "\u0930\u0916\u094B",
                                         "\u0930\u0916"};
    constexpr std::string_view helpers[] = {"\u0926\u094B", "\u0926\u0940\u091C\u093F\u090F", "\u0926\u0947\u0902",
                                            "\u0926\u0947", "\u0926\u0947\u0928\u093E"};
    for (std::size_t w = 1; w < raw.size(); ++w) {
        if (!hd::in(key(w), written)) continue;
        std::size_t k = w + 1;
        if (k < raw.size() && hd::in(key(k), being)) ++k;
        if (k + 1 >= raw.size() || !hd::in(key(k), texts) || !hd::in(key(k + 1), puts)) continue;
        for (k += 2; k < raw.size() && hd::in(key(k), helpers);) ++k;
        if (k != raw.size()) return std::nullopt;
        std::string out;
        for (std::size_t i = 0; i < w; ++i) out += std::string(raw[i]) + " ";
        return out + "\u0932\u093F\u0916 \u0926\u094B";
    }
    return std::nullopt;
}

}  // namespace

// "end me Thanks likh do", "shuru mein Welcome likh do": the words to show put at the video's end or start, said before
// them as Hindi puts a place first; the text is read without the place, then put there as English says it.
std::optional<std::string> text_at_an_end_english(std::string_view request) {
    const std::vector<std::string_view> raw = base::split_white_space(request);
    // The same places in Devanagari ("अंत में", "आख़िर में", "शुरुआत में"), the nukta dropped before they are matched.
    constexpr std::string_view ends[] = {
        "end", "aakhir", "akhir", "aakhri", "last", "\u0905\u0902\u0924", "\u0906\u0916\u093F\u0930"};
    constexpr std::string_view starts[] = {"shuru",
                                           "start",
                                           "shuruaat",
                                           "starting",
                                           "beginning",
                                           "\u0936\u0941\u0930\u0942",
                                           "\u0936\u0941\u0930\u0941",
                                           "\u0936\u0941\u0930\u0941\u0906\u0924"};
    constexpr std::string_view in_marks[] = {"me",           "mein",         "mai",         "main",
                                             "pe",           "par",          "pr",          "\u092E\u0947\u0902",
                                             "\u092E\u0947", "\u092A\u0930", "\u092A\u0947"};
    const auto key = [&](std::size_t i) { return hd::without_nukta(base::trim_white_space(prepare_text(raw[i]))); };
    // The video's end or start may be named so ("वीडियो के आखिर में", "video ke end mein").
    constexpr std::string_view videos[] = {"video", "\u0935\u0940\u0921\u093F\u092F\u094B"};
    constexpr std::string_view of_marks[] = {"ke", "ki", "\u0915\u0947", "\u0915\u0940"};
    const std::size_t at = raw.size() > 2 && hd::in(key(0), videos) && hd::in(key(1), of_marks) ? 2 : 0;
    if (raw.size() < at + 4 || !(hd::in(key(at), ends) || hd::in(key(at), starts)) || !hd::in(key(at + 1), in_marks))
        return std::nullopt;
    std::optional<std::string> text =
        title_words_english(request.substr(static_cast<std::size_t>(raw[at + 2].data() - request.data())));
    constexpr std::string_view added = "add text that says ";
    if (!text || !text->starts_with(added)) return std::nullopt;
    return std::string("add text ") + (hd::in(key(at), ends) ? "at the end" : "at the start") + " that says " +
           text->substr(added.size());
}

// "voiceover me bolo hello sab log", "bolo aaj hum pasta banayenge": the words after the verb of saying, to the end,
// are said as typed, as they are after a colon; only the voice may be named before it. Words that still ask for
// something ("bolo aur music lagao") leave the request to the other rules.
std::optional<std::string> said_words_after_their_verb(std::string_view request) {
    const std::vector<std::string_view> raw = base::split_white_space(request);
    // Each with its Devanagari spelling ("वॉइसओवर में बोलो", "कहिए"), the nukta dropped before they are matched.
    constexpr std::string_view voice[] = {"voiceover",
                                          "voice",
                                          "over",
                                          "awaaz",
                                          "awaz",
                                          "aawaz",
                                          "narration",
                                          "me",
                                          "mein",
                                          "main",
                                          "se",
                                          "ab",
                                          "zara",
                                          "please",
                                          "\u0935\u0949\u0907\u0938\u0913\u0935\u0930",
                                          "\u0935\u0949\u0907\u0938",
                                          "\u0913\u0935\u0930",
                                          "\u0906\u0935\u093E\u091C",
                                          "\u0928\u0948\u0930\u0947\u0936\u0928",
                                          "\u092E\u0947\u0902",
                                          "\u092E\u0947",
                                          "\u0938\u0947",
                                          "\u0905\u092C",
                                          "\u091C\u0930\u093E"};
    constexpr std::string_view verbs[] = {"bolo",
                                          "boliye",
                                          "kaho",
                                          "kahiye",
                                          "bolna",
                                          "bolke",
                                          "bolkar",
                                          "\u092C\u094B\u0932\u094B",
                                          "\u092C\u094B\u0932\u093F\u090F",
                                          "\u092C\u094B\u0932\u093F\u092F\u0947",
                                          "\u0915\u0939\u094B",
                                          "\u0915\u0939\u093F\u090F",
                                          "\u0915\u0939\u093F\u092F\u0947",
                                          "\u092C\u094B\u0932\u0928\u093E"};
    // Said words in Hindi's own script are Hindi words, so no marker tells a second ask among them; a joiner
    // ("और", "फिर") may start one, and leaves the request to the other rules.
    constexpr std::string_view joiners[] = {"\u0914\u0930", "\u092B\u093F\u0930", "\u0924\u092C"};
    // "एक आवाज़ डालो जो बोले धन्यवाद": a voice put in that says the words says them as the verb of saying does.
    constexpr std::string_view put_in[] = {"\u090F\u0915", "\u0921\u093E\u0932\u094B", "\u0932\u0917\u093E\u0913",
                                           "\u091C\u094B\u0921\u094B", "\u091C\u094B"};
    constexpr std::string_view says[] = {"\u092C\u094B\u0932\u0947", "\u0915\u0939\u0947",
                                         "\u092C\u094B\u0932\u0947\u0902", "\u0915\u0939\u0947\u0902"};
    const auto key = [&](std::size_t i) { return hd::without_nukta(base::trim_white_space(prepare_text(raw[i]))); };
    std::size_t at = 0;
    while (at < raw.size() && (hd::in(key(at), voice) || hd::in(key(at), put_in))) ++at;
    // Put in, the voice is followed by what it says, never by another verb.
    if (at > 0 && hd::in(key(at - 1), put_in) && !(at < raw.size() && hd::in(key(at), says))) return std::nullopt;
    if (at + 1 >= raw.size() || !(hd::in(key(at), verbs) || hd::in(key(at), says))) return std::nullopt;
    // "बोलो" alone may be "tell me" ("बोलो वीडियो कितना लंबा है"); said to a voice named first it is what it says.
    constexpr std::string_view voice_nouns[] = {"\u0935\u0949\u0907\u0938\u0913\u0935\u0930", "\u0913\u0935\u0930",
                                                "\u0906\u0935\u093E\u091C", "\u0928\u0948\u0930\u0947\u0936\u0928"};
    if (!hd::latin_word(key(at)) &&
        std::none_of(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(at), [&](std::string_view w) {
            return hd::in(hd::without_nukta(base::trim_white_space(prepare_text(w))), voice_nouns);
        }))
        return std::nullopt;
    for (std::size_t k = at + 1; k < raw.size(); ++k)
        if (hd::in(key(k), hd::hinglish_markers) || hd::in(key(k), joiners) || key(k).empty()) return std::nullopt;
    const std::string_view typed(raw[at + 1].data(),
                                 static_cast<std::size_t>(raw.back().data() + raw.back().size() - raw[at + 1].data()));
    const std::string_view text = hd::without_quotes(typed);
    if (text.empty() || !is_usable_text(text)) return std::nullopt;
    return "say \"" + std::string(text) + "\"";
}

namespace {

// "tiktok wala song", "shorts jaisi captions", "jaise youtube pe hota hai": a platform said of another thing, or what
// is done there, describes that thing; only its frame ("reels wala size", "reels wali video") asks for its format.
// Which song or which style that is, no step knows.
bool platform_said_of_another_thing(const hd::Tokens& t) {
    constexpr std::string_view platforms[] = {"tiktok", "reels",    "reel",     "youtube", "instagram", "insta",
                                              "shorts", "youtuber", "snapchat", "story",   "stories",   "facebook"};
    constexpr std::string_view describers[] = {"wala",  "wali",  "wale",  "vala",  "vali",  "vale",
                                               "waala", "waali", "waale", "jaisa", "jaisi", "jaise"};
    constexpr std::string_view likes[] = {"jaisa", "jaisi", "jaise", "jaesa", "jese"};
    constexpr std::string_view frames[] = {
        "size", "format", "frame", "ratio", "aspect", "shape", "screen", "video", "videos", "vid",   "clip", "clips",
        "bana", "banao",  "bna",   "bnao",  "kar",    "karo",  "kr",     "kro",   "krdo",   "kardo", "do",   "dedo",
        "me",   "mein",   "mai",   "ke",    "ki",     "ka",    "liye",   "pe",    "par",    "hai",   "h"};
    // "tiktok wala song mute karo": a sound taken away, silenced or lowered is the one the video has, whatever it is.
    constexpr std::string_view sounds[] = {"song", "gaana", "gana", "gaane", "gane", "music", "audio"};
    constexpr std::string_view lessening[] = {"hata",   "hatao",   "htao", "hta",    "nikal",  "nikalo",
                                              "nikaal", "nikaalo", "mute", "delete", "remove", "band",
                                              "bandh",  "chup",    "kam",  "km"};
    const bool lessened = std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, lessening); });
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!hd::in(t[i], platforms)) continue;
        if (i > 0 && hd::in(t[i - 1], likes)) return true;
        if (i + 2 < t.size() && hd::in(t[i + 1], describers) && !hd::in(t[i + 2], frames) &&
            !(lessened && hd::in(t[i + 2], sounds)))
            return true;
    }
    return false;
}

// "split ke baad wala hissa", "zoom se pehle ka part": a step's name before a side word is a place on the video
// (where that step was done), not a request for the step.
bool step_named_as_a_place(const hd::Tokens& t) {
    constexpr std::string_view steps[] = {"split", "cut", "zoom", "transition", "fade", "freeze"};
    constexpr std::string_view marks[] = {"ke", "se", "ki"};
    constexpr std::string_view sides[] = {"baad", "pehle", "phele", "pahle", "aage", "peeche", "piche"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if (hd::in(t[i], steps) && hd::in(t[i + 1], marks) && hd::in(t[i + 2], sides)) return true;
    return false;
}

// "maine kitni clips delete ki", "kisne ye video split kiya": one who did it, asked about, is a question of what was
// done, not a request to do it again; "jo maine kiya wo hatao" names what to take back and is left to the reading.
bool asks_who_did_or_what_was_done(const hd::Tokens& t) {
    constexpr std::string_view doers[] = {"maine", "mene", "humne", "tumne", "aapne", "apne", "usne", "isne"};
    constexpr std::string_view asking[] = {"kitni",  "kitne", "kitna", "kab",   "kyun",  "kyu", "kaunsi",
                                           "kaunsa", "kaun",  "konsa", "konsi", "kahan", "kaha"};
    bool doer = false;
    bool asked = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "kisne") return true;
        if (hd::in(t[i], doers) && (i == 0 || t[i - 1] != "jo")) doer = true;
        if (hd::in(t[i], asking)) asked = true;
    }
    return doer && asked;
}

// "music kisne mute kiya", "clip 2 tez kyu ho gayi", "mere dost ne bola last clip hata do": Hindi marks the one who
// did a deed with "ne", and a deed done, asked why or told of (even told as another's words) is no request to do it.
// A thing named by a deed ("jo maine lagaya tha wo hatao") and "kyu na ..." (why not) are asks, left to the reading.
bool tells_of_a_deed_done(const hd::Tokens& t) {
    // "ne" itself marks the word before it.
    constexpr std::string_view marks[] = {"ne", "\u0928\u0947"};
    constexpr std::string_view doers[] = {"maine", "mene", "humne", "tumne", "aapne",
                                          "usne",  "isne", "kisne", "unhone"};
    // मैंने, तुमने, किसने, उसने, आपने.
    constexpr std::string_view devanagari_doers[] = {"\u092E\u0948\u0902\u0928\u0947", "\u0924\u0941\u092E\u0928\u0947",
                                                     "\u0915\u093F\u0938\u0928\u0947", "\u0909\u0938\u0928\u0947",
                                                     "\u0906\u092A\u0928\u0947"};
    constexpr std::string_view whys[] = {"kyu", "kyun", "kyon", "kyoon", "kiyu", "\u0915\u094D\u092F\u094B\u0902"};
    constexpr std::string_view naming[] = {"jo", "jis", "jisne", "jise", "\u091C\u094B", "\u091C\u093F\u0938"};
    constexpr std::string_view nots[] = {"na", "nahi", "\u0928", "\u0928\u0939\u0940\u0902"};
    if (std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, naming); })) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (hd::in(t[i], doers) || hd::in(t[i], devanagari_doers) || (i > 0 && hd::in(t[i], marks))) return true;
        if (hd::in(t[i], whys) && !(i + 1 < t.size() && hd::in(t[i + 1], nots))) return true;
    }
    return false;
}

// "zarurat ho to captions laga dena", "gaana tez lage to kam karo": a verb of being or seeming before "to" (then) says
// the ask waits on something, as "agar" does, though "agar" is left unsaid.
bool asks_on_an_unsaid_condition(const hd::Tokens& t) {
    constexpr std::string_view beings[] = {"ho",    "lage", "lagey", "lagta", "lagti",
                                           "lagte", "hoga", "hogi",  "jaye",  "jae"};
    // हो, लगे, जाए.
    constexpr std::string_view devanagari_beings[] = {"\u0939\u094B", "\u0932\u0917\u0947", "\u091C\u093E\u090F"};
    // "tabhi" / "तभी" (only then) waits as "to" does: "noise ho tabhi mute karna".
    constexpr std::string_view thens[] = {"to",    "toh",          "\u0924\u094B",      "tab",
                                          "tabhi", "\u0924\u092C", "\u0924\u092D\u0940"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if ((hd::in(t[i], beings) || hd::in(t[i], devanagari_beings)) && hd::in(t[i + 1], thens)) return true;
    return false;
}

// "kya music mute karna sahi rahega?", "ye loop mein chalega kya", "clip split ho gayi kya?": a question whether a
// step would be right, needed, would work or look well, or has been done asks advice or a state, not the step; "kya
// aap ... kar sakte ho" asks the step and has no such word. "sahi kar do" (put it right) is an ask of its own.
bool asks_whether_a_step_would_do(const hd::Tokens& t, std::string_view request) {
    constexpr std::string_view questions[] = {"kya", "kyaa", "kaisa", "kaisi", "kaise", "kesa", "kesi"};
    // The future of working, seeming, staying, being needed or suiting: chalega, lagegi, rahega, padegi, jamega.
    constexpr std::string_view stems[] = {"chal", "lag", "rah", "reh", "pad", "jam"};
    constexpr std::string_view futures[] = {"ega", "egi", "enge"};
    constexpr std::string_view needs[] = {"zarurat", "zaroorat", "jarurat", "zaruri", "zaroori", "jaruri",
                                          "sahi",    "theek",    "thik",    "accha",  "acha",    "achha"};
    constexpr std::string_view doings[] = {"kar", "kr", "karo", "kro", "kardo", "krdo", "karde", "krde", "do", "de"};
    constexpr std::string_view dones[] = {"gaya", "gayi", "gai", "gaye", "gya", "gyi", "hua", "hui", "hue"};
    const bool asked = request.find('?') != std::string_view::npos ||
                       std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, questions); });
    if (!asked) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& w = t[i];
        for (std::string_view stem : stems)
            if (w.starts_with(stem) && hd::in(std::string_view(w).substr(stem.size()), futures)) return true;
        if (hd::in(w, needs) && !(i + 1 < t.size() && hd::in(t[i + 1], doings))) return true;
    }
    // The words as typed: the reading's own spellings may fold "ho" into another word.
    const std::vector<std::string_view> typed = base::split_white_space(request);
    for (std::size_t i = 1; i < typed.size(); ++i)
        if (base::to_lower(typed[i - 1]) == "ho" && hd::in(base::to_lower(typed[i]), dones)) return true;
    return false;
}

// "client bol raha hai music hatao", "sab keh rahe hain captions peele karo": another's words, told as they are being
// said or were said, are no request of the one typing; "main bol raha hu ..." is the typer's own, and a part named by
// where someone speaks ("jahan koi nahi bol raha wo kaat do") is a part.
bool tells_what_another_says(const hd::Tokens& t) {
    constexpr std::string_view relatives[] = {"jo",
                                              "jaha",
                                              "jahan",
                                              "jahaan",
                                              "jab",
                                              "jis",
                                              "jisme",
                                              "jismein",
                                              "\u091C\u094B",
                                              "\u091C\u0939\u093E\u0901",
                                              "\u091C\u0939\u093E\u0902",
                                              "\u091C\u093F\u0938"};
    if (std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, relatives); })) return false;
    // बोल, कह.
    constexpr std::string_view sayings[] = {"bol", "keh", "kah", "\u092C\u094B\u0932", "\u0915\u0939"};
    // रहा, रही, रहे.
    constexpr std::string_view goings[] = {
        "raha", "rahi", "rahe", "rha", "rhi", "rhe", "\u0930\u0939\u093E", "\u0930\u0939\u0940", "\u0930\u0939\u0947"};
    constexpr std::string_view selves[] = {"main", "mai", "mein", "hum", "\u092E\u0948\u0902", "\u0939\u092E"};
    constexpr std::string_view firsts[] = {"hu", "hoon", "hun", "\u0939\u0942\u0901", "\u0939\u0942\u0902"};
    constexpr std::string_view asking[] = {"kya", "kyaa", "\u0915\u094D\u092F\u093E"};
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!hd::in(t[i], sayings) || !hd::in(t[i + 1], goings)) continue;
        // "voiceover kya bol raha hai" asks for the words said.
        if (i > 0 && hd::in(t[i - 1], asking)) continue;
        const bool own = (i > 0 && hd::in(t[i - 1], selves)) || (i + 2 < t.size() && hd::in(t[i + 2], firsts));
        if (!own) return true;
    }
    return false;
}

// "bhai tu bhi video banata hai kya", "wo hamesha slow motion use karta hai": a verb of habit (its stem with -ta, -ti
// or -te) before the copula, said of a person or asked with "kya", tells or asks what someone does; it asks no step.
// Being able ("kar sakte ho"), wishing ("chahta hu"), seeming, becoming and coming or going are no habits of editing,
// and "chalo ... karte hai" (let's) or "kaise karte hai" (how) are left to the reading.
bool tells_a_habit(const hd::Tokens& t) {
    constexpr std::string_view copulas[] = {"hai", "hain", "ho", "hu", "hoon", "hun", "h"};
    constexpr std::string_view persons[] = {"tu",   "tum", "aap", "ap",   "wo",   "woh",  "vo",  "log",
                                            "main", "mai", "hum", "mera", "meri", "mere", "kya", "kyaa"};
    constexpr std::string_view leaving[] = {"chalo", "chaliye", "aao", "kaise", "kese", "kaisa", "kaisi"};
    constexpr std::string_view states[] = {"sak", "chah", "lag", "ho", "ja", "aa", "rah", "reh", "chal", "dikh", "mil"};
    if (std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, leaving); }) ||
        std::ranges::none_of(t, [&](const std::string& w) { return hd::in(w, persons); }))
        return false;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const std::string& w = t[i];
        if (!hd::in(t[i + 1], copulas) || w.size() < 4 ||
            !(w.ends_with("ta") || w.ends_with("ti") || w.ends_with("te")))
            continue;
        const std::string stem = w.substr(0, w.size() - 2);
        if (!hd::in(stem, states) && (hd::english_word(stem + "o") || hd::english_word_by_stem(stem + "o")))
            return true;
    }
    return false;
}

// "title wali clip mute karo", "caption wale clip ko slow karo": a clip named by the words over it may be the words
// or the clip beneath them, which the request does not say. ("music wali clip" is the music's own clip.)
bool clip_named_by_another_track(const hd::Tokens& t) {
    constexpr std::string_view things[] = {"title", "text", "caption", "captions", "subtitle", "subtitles"};
    constexpr std::string_view joined[] = {"wala", "wali", "wale", "vala", "vali", "vale"};
    constexpr std::string_view clips[] = {"clip", "clips", "part", "hissa", "scene"};
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if (hd::in(t[i], things) && hd::in(t[i + 1], joined) && hd::in(t[i + 2], clips)) return true;
    return false;
}

// "agar music zyada loud hai to kam kr do": a step asked only if something holds waits on what the reading cannot
// look at; done at once it may be done where the person did not want it.
bool asks_on_a_condition(const hd::Tokens& t) {
    // "jab title late aaye tab hata dena": "when ..., then" waits on the same.
    constexpr std::string_view ifs[] = {
        "agar", "agr", "yadi", "jab", "jb", "\u0905\u0917\u0930", "\u092F\u0926\u093F", "\u091C\u092C"};
    return std::ranges::any_of(t, [&](const std::string& w) { return hd::in(w, ifs); });
}

// "jis clip me pasta dikh raha hai usko slow karo", "jisme main bol raha hu wala clip", "khane wali clip": a clip
// named by what it shows is a clip the reading cannot find, and the words it does not know would be dropped, leaving
// another clip (the one in hand) to change. A clip named by its place, count, time or track stays the reading's.
bool clip_named_by_what_it_shows(const hd::Tokens& t) {
    constexpr std::string_view relatives[] = {"jis",   "jisme", "jismein", "jismai",
                                              "jiske", "jisko", "jinme",   "jinmein"};
    constexpr std::string_view joined[] = {"wala", "wali", "wale", "vala", "vali", "vale", "waala", "waali", "waale"};
    constexpr std::string_view clips[] = {"clip", "clips", "scene", "scenes", "part", "hissa", "video", "shot"};
    // Places, sides and counts the passes read before a clip ("end wali clip", "iske baad wali", "do number wali").
    constexpr std::string_view known[] = {
        "last",   "end",   "first", "start", "starting", "middle", "next",    "over",  "intro", "outro",
        "music",  "song",  "audio", "voice", "video",    "photo",  "image",   "baad",  "aage",  "age",
        "peeche", "piche", "pehle", "phele", "pahle",    "number", "no",      "do",    "ek",    "isi",
        "usi",    "yahi",  "wahi",  "vahi",  "selected", "select", "current", "chuni", "chuna"};
    bool relative = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (hd::in(t[i], relatives)) relative = true;
        else if (relative && hd::in(t[i], clips)) return true;
        if (i == 0 || i + 1 >= t.size() || !hd::in(t[i], joined) || !hd::in(t[i + 1], clips)) continue;
        const std::string& said = t[i - 1];
        const bool read = hd::english_word(said) || hd::english_word_by_stem(said) || hd::spelled_number(said) ||
                          number_word_value(said) || hd::in(said, known) || hd::is_unit(said);
        if (!read) return true;
    }
    return false;
}

// "clip 2 hatao, clip 3 mute kro", "music band kro or captions lagao": Hindi ends each ask with its verb, so a second
// ask after the first one's verb with no joining word between them ("aur", "phir") would be read as one clause and
// one of the two dropped. A verb said not to be done ("mat hatao, bas ...") asks nothing; words of a text or a voice
// may hold verbs of their own.
bool two_asks_without_a_joiner(const hd::Tokens& t, std::string_view request) {
    if (request.find_first_of(":\"'") != std::string_view::npos) return false;
    constexpr std::string_view helpers[] = {"do", "de", "dedo", "dijiye", "dijie", "dena", "lo", "lijiye", "dalo"};
    constexpr std::string_view verbs[] = {"kar", "kr",     "karo",   "kro",   "kardo",  "krdo", "karde", "krde",
                                          "kre", "kariye", "kijiye", "hata",  "hta",    "laga", "lga",   "bana",
                                          "bna", "kaat",   "kat",    "nikal", "nikaal", "rakh", "chala", "chla"};
    constexpr std::string_view joiners[] = {"aur",  "phir",  "fir",   "fr",   "phr",  "then",   "and",  "baad",
                                            "bas",  "sirf",  "balki", "nahi", "nhi",  "matlab", "mtlb", "sorry",
                                            "likh", "likho", "likha", "bolo", "bole", "bol",    "jisme"};
    constexpr std::string_view nots[] = {"mat", "mt", "na", "nahi", "nhi", "ni"};
    // "mute kar ke fade out karo", "hata kar naya lagao": a verb's participle joins it to the next ask.
    constexpr std::string_view participles[] = {"ke", "kar", "kr", "karke", "krke"};
    const auto joins = [&](std::size_t i) {
        return hd::in(t[i], joiners) || hd::in(t[i], nots) ||
               (hd::in(t[i], participles) && i > 0 && (t[i] == "ke" || hd::in(t[i - 1], verbs)));
    };
    const auto ends_an_ask = [&](std::size_t i) {
        const std::string& w = t[i];
        if (i + 1 < t.size() && (hd::in(t[i + 1], helpers) || hd::in(t[i + 1], participles))) return false;
        if (hd::in(w, helpers)) return i > 0 && hd::in(t[i - 1], verbs);
        const bool imperative = hd::in(w, verbs) || (w.size() >= 5 && w.ends_with("ao") &&
                                                     (hd::english_word(w) || hd::english_word_by_stem(w)));
        // "ek kaam karo, ...": doing one thing leads in to the ask.
        return imperative && !(i > 0 && (hd::in(t[i - 1], nots) || t[i - 1] == "kaam"));
    };
    // Where the last ask ended since the last joining word, none (npos) at the start.
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (joins(i)) last = std::string::npos;
        if (!ends_an_ask(i)) continue;
        if (last != std::string::npos && i > last + 1) return true;
        last = i;
    }
    return false;
}

// "clip 3 ki speed clip 2 jaisi kr do", "title ko captions jaisa kr do": a thing of the video said as the measure of
// a change is no thing to change nor an amount, which the reading would take it for ("2" for the speed, the captions
// put on).
bool another_thing_as_measure(const hd::Tokens& t) {
    constexpr std::string_view likes[] = {"jaisa", "jaisi", "jaise", "jesa", "jesi", "jese", "jitna", "jitni", "jitne"};
    constexpr std::string_view things[] = {"clip",      "title",     "text",   "caption", "captions", "subtitle",
                                           "subtitles", "subs",      "music",  "gaana",   "gaane",    "gana",
                                           "voiceover", "recording", "video",  "pehli",   "doosri",   "dusri",
                                           "teesri",    "chauthi",   "aakhri", "last"};
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (!hd::in(t[i], likes)) continue;
        const std::string& before = t[i - 1];
        const bool counted =
            i >= 2 && hd::in(t[i - 2], things) && (number_word_value(before) || hd::spelled_number(before));
        if (counted || hd::in(before, things)) return true;
    }
    return false;
}

// "welcome back likho screen par", "screen pe likho subscribe karo": after the verb of writing, a place alone or words
// of the sentence's own Hindi leave no words of the text that the reading can tell; read as they stand, the place or
// the Hindi turned into English would be the words. Only the title's own reading, which keeps the words as typed, can
// read them; words given after a colon or in quotes are read apart.
bool words_after_their_writing_verb_unread(const hd::Tokens& t, std::string_view request) {
    if (request.find_first_of(":\"'") != std::string_view::npos) return false;
    constexpr std::string_view writes[] = {"likho", "likh", "likhdo", "likhiye", "likhna", "likhen", "likhde"};
    constexpr std::string_view places[] = {"screen", "video", "upar", "neeche", "niche", "beech", "center"};
    constexpr std::string_view helpers[] = {"pe", "par",    "pr",   "p",      "me",  "mein", "mai", "do",
                                            "de", "dijiye", "dena", "please", "pls", "plz",  "ke",  "ki"};
    const auto hindi = [](const std::string& w) {
        const std::optional<std::string_view> english = hd::english_word(w);
        return english && *english != w;
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!hd::in(t[i], writes)) continue;
        bool place = false, only_place = true, any_hindi = false;
        for (std::size_t k = i + 1; k < t.size(); ++k) {
            place = place || hd::in(t[k], places);
            only_place = only_place && (hd::in(t[k], places) || hd::in(t[k], helpers));
            any_hindi = any_hindi || (!hd::in(t[k], helpers) && !hd::in(t[k], places) && hindi(t[k]));
        }
        if ((place && only_place) || any_hindi) return !title_words_english(request);
    }
    return false;
}

}  // namespace

namespace {

// "clip split ho gayi kya": a request of English words and Hindi's question word is Hindi's question, which the
// reading takes for English; asked whether it would do or has been done, it is asked the same as in Hindi.
bool asks_in_english_words_with_kya(std::string_view request) {
    hd::Tokens t;
    const std::string p = prepare_text(request);
    for (std::string_view w : base::split_white_space(p)) t.emplace_back(w);
    if (std::ranges::none_of(t, [](const std::string& w) { return w == "kya" || w == "kyaa"; })) return false;
    return asks_whether_a_step_would_do(t, request) || tells_what_another_says(t);
}

}  // namespace

bool hindi_request_unsure(std::string_view request) {
    const std::optional<hd::Tokens> t = hd::hindi_words(request);
    if (!t) return asks_in_english_words_with_kya(request);
    if (platform_said_of_another_thing(*t) || asks_who_did_or_what_was_done(*t) || clip_named_by_another_track(*t) ||
        step_named_as_a_place(*t) || tells_a_habit(*t) || asks_on_a_condition(*t) || clip_named_by_what_it_shows(*t) ||
        tells_of_a_deed_done(*t) || asks_on_an_unsaid_condition(*t) || two_asks_without_a_joiner(*t, request) ||
        another_thing_as_measure(*t) || words_after_their_writing_verb_unread(*t, request) ||
        asks_whether_a_step_would_do(*t, request) || tells_what_another_says(*t))
        return true;
    // "saadhe minute": "and a half" is said only of a count; alone before its unit it leaves the amount unsaid.
    for (std::size_t i = 0; i + 1 < t->size(); ++i)
        if (hd::in((*t)[i], hd::fractions[0].words) && hd::is_unit((*t)[i + 1])) return true;
    // "isko 3x kr do, sorry 2x", "clip 2 hatao, matlab clip 3": a word of correcting oneself between two requests
    // takes back part of the first, which the words alone do not say.
    constexpr std::string_view corrections[] = {"sorry", "sry", "sory", "matlab", "mtlb", "oops"};
    for (std::size_t i = 2; i + 1 < t->size(); ++i)
        if (hd::in((*t)[i], corrections)) return true;
    return false;
}

std::optional<std::string> hindi_ask_after_a_statement(std::string_view request) {
    if (!english_form(request)) return std::nullopt;
    constexpr std::string_view copulas[] = {"hai", "h", "he", "hain", "hei", "tha", "thi"};
    constexpr std::string_view tags[] = {"yaar", "yar", "yr", "bhai", "bro", "na", "ji"};
    // What a statement is said of: the things of the video, a clip counted or placed, and "this".
    constexpr std::string_view things[] = {
        "music",   "gaana",     "gana",     "gaane",     "song",      "bgm",    "title",  "heading", "captions",
        "caption", "subtitles", "subtitle", "voiceover", "narration", "video",  "clip",   "pehli",   "dusri",
        "doosri",  "teesri",    "chauthi",  "aakhri",    "last",      "first",  "second", "third",   "ye",
        "yeh",     "ya",        "awaaz",    "aawaz",     "awaz",      "aawaaz", "sound",  "volume"};
    // Where the statement ends: at a comma, or with none typed, after a copula that more words follow ("isme awaaz kam
    // aa rahi hai badhao").
    std::vector<std::size_t> ends;
    for (std::size_t end = request.find(','); end != std::string_view::npos; end = request.find(',', end + 1))
        ends.push_back(end);
    if (ends.empty())
        for (std::string_view w : base::split_white_space(request))
            if (const std::size_t end = static_cast<std::size_t>(w.data() - request.data()) + w.size();
                hd::in(base::to_lower(w), copulas) && end < request.size())
                ends.push_back(end);
    for (const std::size_t end : ends) {
        std::vector<std::string> said;
        for (std::string_view w : base::split_white_space(request.substr(0, end))) said.push_back(base::to_lower(w));
        while (said.size() > 2 && hd::in(said.back(), tags)) said.pop_back();
        const std::string_view ask = base::trim_white_space(request.substr(end + 1));
        if (said.size() < 2 || !hd::in(said.back(), copulas) || ask.empty()) continue;
        std::string named;
        for (std::size_t i = 0; i < said.size(); ++i)
            if (hd::in(said[i], things) || (i > 0 && said[i - 1] == "clip" && number_word_value(said[i])))
                named += said[i] + " ";
        if (named.empty()) return std::nullopt;
        return named + std::string(ask);
    }
    return std::nullopt;
}

// "वॉइस ओवर में Hello everyone बोलो", "नैरेशन में 'चलो शुरू करें' कहो": the voice named first, then the words and
// the verb of saying, as they are said with no voice named ("'Hi' बोलो").
std::optional<std::string> words_before_their_verb_to_a_voice(const std::vector<std::string_view>& raw) {
    constexpr std::string_view voices[] = {"\u0935\u0949\u0907\u0938\u0913\u0935\u0930",
                                           "\u0935\u0949\u092F\u0938\u0913\u0935\u0930", "\u0913\u0935\u0930",
                                           "\u0928\u0948\u0930\u0947\u0936\u0928", "\u0906\u0935\u093E\u091C"};
    constexpr std::string_view in_it[] = {"\u092E\u0947\u0902", "\u092E\u0947", "\u0938\u0947"};
    const auto key = [&](std::size_t i) { return hd::without_nukta(base::trim_white_space(prepare_text(raw[i]))); };
    std::size_t at = 0;
    while (at < raw.size() && at < 3 && !hd::in(key(at), in_it)) ++at;
    if (at == 0 || at + 2 >= raw.size() || !hd::in(key(at - 1), voices)) return std::nullopt;
    const std::optional<std::string> said = words_then_their_verb(
        std::vector<std::string_view>(raw.begin() + static_cast<std::ptrdiff_t>(at) + 1, raw.end()));
    if (!said || !said->starts_with("say ")) return std::nullopt;
    return said;
}

std::optional<std::string> title_words_english(std::string_view request) {
    const std::vector<std::string_view> raw = base::split_white_space(request);
    if (std::optional<std::string> words = written_text_as_its_words(raw)) return title_words_english(*words);
    if (std::optional<std::string> at_an_end = text_at_an_end_english(request)) return at_an_end;
    if (std::optional<std::string> said = said_words_after_their_verb(request)) return said;
    if (std::optional<std::string> said = words_before_their_verb_to_a_voice(raw)) return said;
    if (std::optional<std::string> usual = title_request_in_usual_order(raw))
        if (std::optional<std::string> title = title_words_english(*usual)) return title;
    // "Welcome likh do screen pe": Hindi says where the words go after its verb as freely as before it, so the place
    // said last is read where it is said first ("screen pe Welcome likh do").
    constexpr std::string_view places[] = {"screen", "\u0938\u094D\u0915\u094D\u0930\u0940\u0928"};
    constexpr std::string_view place_marks[] = {"pe",   "par",          "pr",           "me",
                                                "mein", "\u092A\u0930", "\u092A\u0947", "\u092E\u0947\u0902"};
    const auto key = [&](std::size_t i) { return std::string(base::trim_white_space(prepare_text(raw[i]))); };
    // The video "on" which words are written is its picture, in either script ("'Hi' लिख दो वीडियो पर").
    constexpr std::string_view on_marks[] = {"pe", "par", "pr", "\u092A\u0930", "\u092A\u0947"};
    constexpr std::string_view videos[] = {"video", "\u0935\u0940\u0921\u093F\u092F\u094B"};
    if (const std::size_t n = raw.size();
        n >= 4 && (hd::in(key(n - 2), places) || (hd::in(key(n - 2), videos) && hd::in(key(n - 1), on_marks))) &&
        hd::in(key(n - 1), place_marks))
        return title_words_english(
            std::string(raw[n - 2]) + " " + std::string(raw[n - 1]) + " " +
            std::string(request.substr(0, static_cast<std::size_t>(raw[n - 2].data() - request.data()))));
    if (std::optional<std::string> title = title_frame_english(raw)) return title;
    if (std::optional<std::string> after = capitalised_words_after_their_verb(raw)) return after;
    if (std::optional<std::string> text = quoted_words_after_a_new_text(raw)) return text;
    return words_then_their_verb(raw);
}

}  // namespace core

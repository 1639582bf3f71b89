/*
 * Holds the stored templates as JSON text and gives them out as one string. The text is cut into
 * raw string literals at arbitrary places, even inside an object, so a piece is not valid JSON by
 * itself; only all of them in array order, with nothing between, form the document.
 * builtin_templates_text joins them on its first call and returns the same string afterwards. The
 * parsing is done by read_builtin_templates, which fails as a whole, so one bad entry here costs
 * the program all the stored templates and not just that one.
 */
#include "core/forms/builtin_templates.hpp"

#include <string>

namespace core {

namespace builtin_templates_detail {

// The document in pieces: one literal each stays below the length every compiler must accept.
constexpr std::string_view pieces[] = {
R"json([
 {
  "key": "top-5",
  "name": "Top 5 Countdown",
  "about": "Five quick picks counting down to number one.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   3,
   3,
   3,
   3,
   4
  ],
  "transition": "zoom",
  "filter": "vibrant",
  "titles": [
   {
    "text": "TOP 5",
    "start": 0,
    "duration": 2.5,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.09,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop"
    }
   },
   {
    "text": "#5",
    "start": 0.2,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.07,
     "animIn": "pop"
    }
   },
   {
    "text": "#4",
    "start": 3.2,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.07,
     "animIn": "pop"
    }
   },
   {
    "text": "#3",
    "start": 6.2,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.07,
     "animIn": "pop"
    }
   },
   {
    "text": "#2",
    "start": 9.2,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.07,
     "animIn": "pop"
    }
   },
   {
    "text": "#1",
    "start": 12.2,
    "duration": 3.6,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.09,
     "color": "#ffd400",
     "animIn": "pop"
    }
   }
  ]
 },
 {
  "key": "before-after",
  "name": "Before & After",
  "about": "Quick cuts and bold captions for before & after.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "bright",
  "titles": [
   {
    "text": "BEFORE & AFTER",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "pov",
  "name": "POV",
  "about": "One clip with a POV line on top.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   8
  ],
  "motion": "zoom-in",
  "titles": [
   {
    "text": "POV: you finally tried it",
    "start": 0,
    "duration": 8,
    "y": 0.2,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "storytime",
  "name": "Storytime",
  "about": "Quick cuts and bold captions for storytime.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "vibrant",
  "titles": [
   {
    "text": "STORYTIME",
    "start": 0.0,
    "duration": 7.4,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ff4d6d",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 7.6,
    "duration": 7.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "hook-3-tips",
  "name": "Hook + 3 Tips",
  "about": "Quick cuts and bold captions for hook + 3 tips.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "blur",
  "filter": "dramatic",
  "titles": [
   {
    "text": "HOOK + 3 TIPS",
    "start": 0.0,
    "duration": 0.65,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 0.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 2.35,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 3.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 4.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 8",
    "start": 5.35,
    "duration": 0.65,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "5-things",
  "name": "5 Things",
  "about": "Quick cuts and bold captions for 5 things.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "warm",
  "titles": [
   {
    "text": "5 THINGS",
    "start": 0.0,
    "duration": 4.1,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ffd400",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 4.3,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 8.5,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 12.7,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 16.9,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "this-or-that",
  "name": "This or That",
  "about": "Quick cuts and bold captions for this or that.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "fade",
  "motion": "pop-in",
  "titles": [
   {
    "text": "THIS OR THAT",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "hot-take",
  "name": "Hot Take",
  "about": "Quick cuts and bold captions for hot take.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2,
   2
  ],
  "transition": "wipe",
  "filter": "vintage",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "HOT TAKE",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "shadow": true,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 6.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 5",
    "start": 8.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 10.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 12.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 8",
    "start": 14.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 9",
    "start": 16.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 10",
    "start": 18.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 11",
    "start": 20.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 12",
    "start": 22.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 13",
    "start": 24.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 14",
    "start": 26.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "green-flags",
  "name": "Green Flags",
  "about": "Quick cuts and bold captions for green flags.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "fade",
  "filter": "cool",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "GREEN FLAGS",
    "start": 0.0,
    "duration": 5.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "glow-up",
  "name": "Glow Up",
  "about": "Quick cuts and bold captions for glow up.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "titles": [
   {
    "text": "GLOW UP",
    "start": 0.0,
    "duration": 1.77,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.98,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 3.85,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.72,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 7.6,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 9.47,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 11.35,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 8",
    "start": 13.22,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "photo-dump",
  "name": "Photo Dump",
  "about": "Quick cuts and bold captions for photo dump.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "whip",
  "filter": "cinematic",
  "titles": [
   {
    "text": "PHOTO DUMP",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "weekly-recap",
  "name": "Weekly Recap",
  "about": "Quick cuts and bold captions for weekly recap.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "filter": "moody",
  "titles": [
   {
    "text": "WEEKLY RECAP",
    "start": 0.0,
    "duration": 5.15,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.35,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 10.6,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 15.85,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "trend-remix",
  "name": "Trend Remix",
  "about": "Quick cuts and bold captions for trend remix.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "bw",
  "titles": [
   {
    "text": "TREND REMIX",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "ask-me-anything",
  "name": "Ask Me Anything",
  "about": "Quick cuts and bold captions for ask me anything.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "filter": "bright",
  "titles": [
   {
    "text": "ASK ME ANYTHING",
    "start": 0.0,
    "duration": 1.02,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.23,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.35,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.48,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 4.6,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 5.72,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 6.85,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 8",
    "start": 7.97,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "unpopular-opinion",
  "name": "Unpopular Opinion",
  "about": "Quick cuts and bold captions for unpopular opinion.",
  "category": "Social",
  "aspect": "1:1",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "vibrant",
  "titles": [
   {
    "text": "UNPOPULAR OPINION",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "3-mistakes",
  "name": "3 Mistakes",
  "about": "Quick cuts and bold captions for 3 mistakes.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "filter": "dramatic",
  "motion": "pan-right",
  "titles": [
   {
    "text": "3 MISTAKES",
    "start": 0.0,
    "duration": 3.65,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 3.85,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 7.6,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 11.35,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "milestone",
  "name": "Milestone",
  "about": "Quick cuts and bold captions for milestone.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "wipe",
  "filter": "warm",
  "motion": "pop-in",
  "titles": [
   {
    "text": "MILESTONE",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "carousel-story",
  "name": "Carousel Story",
  "about": "Quick cuts and bold captions for carousel story.",
  "category": "Social",
  "aspect": "1:1",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "fade",
  "titles": [
   {
    "text": "CAROUSEL STORY",
    "start": 0.0,
    "duration": 10.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "outline": false,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 10.6,
    "duration": 10.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "reply-to-comment",
  "name": "Reply To Comment",
  "about": "Quick cuts and bold captions for reply to comment.",
  "category": "Social",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "spin",
  "filter": "vintage",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "REPLY TO COMMENT",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "meme",
  "name": "Meme Reaction",
  "about": "Top and bottom text, the classic way.",
  "category": "Fun",
  "aspect": "1:1",
  "slots": [
   6
  ],
  "titles": [
   {
    "text": "WHEN THE CODE WORKS",
    "start": 0,
    "duration": 6,
    "y": 0.1,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true
    }
   },
   {
    "text": "ON THE FIRST TRY",
    "start": 0,
    "duration": 6,
    "y": 0.9,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true
    }
   }
  ]
 },
 {
  "key": "hype-montage",
  "name": "Hype Montage",
  "about": "Eight fast cuts with flashes, for sports and gaming.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   0.8,
   0.8,
   0.8,
   0.8,
   0.8,
   0.8,
   0.8,
   2.0
  ],
  "transition": "flash",
  "filter": "vibrant",
  "titles": [
   {
    "text": "LET'S GO",
    "start": 5.8,
    "duration": 2.0,
    "y": 0.5,
    "style": {
     "font": "bangers",
     "size": 0.1,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "expectation-reality",
  "name": "Expectation vs Reality",
  "about": "A playful expectation vs reality edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "cool",
  "motion": "pan-left",
  "titles": [
   {
    "text": "EXPECTATION VS REALITY",
    "start": 0.0,
    "duration": 1.7,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.9,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.7,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.5,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 7.3,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "rating-things",
  "name": "Rating Things",
  "about": "A playful rating things edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "sunset",
  "motion": "pan-right",
  "titles": [
   {
    "text": "RATING THINGS",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "guess-the",
  "name": "Guess the…",
  "about": "A playful guess the… edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "cinematic",
  "titles": [
   {
    "text": "GUESS THE…",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 9.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "words"
    }
   },
   {
    "text": "Part 5",
    "start": 12.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "fails",
  "name": "Fails",
  "about": "A playful fails edit that keeps people watching.",
  "category": "Fun",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "blur",
  "titles": [
   {
    "text": "FAILS",
    "start": 0.0,
    "duration": 0.65,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 0.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 2.35,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 3.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 4.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 8",
    "start": 5.35,
    "duration": 0.65,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "pet-moments",
  "name": "Pet Moments",
  "about": "A playful pet moments edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "bw",
  "titles": [
   {
    "text": "PET MOMENTS",
    "start": 0.0,
    "duration": 2.52,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.73,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 5.35,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 7.97,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 10.6,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 6",
    "start": 13.22,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 7",
    "start": 15.85,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 18.48,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "two-truths",
  "name": "Two Truths, One Lie",
  "about": "A playful two truths, one lie edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "bright",
  "titles": [
   {
    "text": "TWO TRUTHS, ONE LIE",
    "start": 0.0,
    "duration": 0.65,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 0.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 1.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 2.35,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 5",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 6",
    "start": 3.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 4.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 5.35,
    "duration": 0.65,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "bloopers",
  "name": "Bloopers",
  "about": "A playful bloopers edit that keeps people watching.",
  "category": "Fun",
  "aspect": "16:9",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "wipe",
  "filter": "vibrant",
  "titles": [
   {
    "text": "BLOOPERS",
    "start": 0.0,
    "duration": 1.7,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 1.9,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.7,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 5.5,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 5",
    "start": 7.3,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "would-you-rather",
  "name": "Would You Rather",
  "about": "A playful would you rather edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "fade",
  "filter": "dramatic",
  "motion": "pop-in",
  "titles": [
   {
    "text": "WOULD YOU RATHER",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "challenge",
  "name": "Challenge",
  "about": "A playful challenge edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "filter": "warm",
  "titles": [
   {
    "text": "CHALLENGE",
    "start": 0.0,
    "duration": 2.4,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 2.6,
    "duration": 2.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 5.1,
    "duration": 2.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 7.6,
    "duration": 2.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 10.1,
    "duration": 2.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 12.6,
    "duration": 2.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "prank",
  "name": "Prank",
  "about": "A playful prank edit that keeps people watching.",
  "category": "Fun",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "filter": "fade",
  "titles": [
   {
    "text": "PRANK",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "product-showcase",
  "name": "Product Showcase",
  "about": "A clean product showcase video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "slide",
  "filter": "vintage",
  "motion": "pan-left",
  "titles": [
   {
    "text": "PRODUCT SHOWCASE",
    "start": 0.0,
    "duration": 6.9,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 7.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 14.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "testimonial",
  "name": "Testimonial",
  "about": "A clean testimonial video for your brand.",
  "category": "Business",
  "aspect": "4:5",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "cool",
  "titles": [
   {
    "text": "TESTIMONIAL",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "real-estate",
  "name": "Real Estate",
  "about": "A clean real estate video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "filter": "sunset",
  "motion": "pop-in",
  "titles": [
   {
    "text": "REAL ESTATE",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 6.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 7.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "sale",
  "name": "Sale",
  "about": "A clean sale video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "cinematic",
  "titles": [
   {
    "text": "SALE",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "new-arrival",
  "name": "New Arrival",
  "about": "A clean new arrival video for your brand.",
  "category": "Business",
  "aspect": "4:5",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "filter": "moody",
  "titles": [
   {
    "text": "NEW ARRIVAL",
    "start": 0.0,
    "duration": 7.4,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Follow for more",
    "start": 7.6,
    "duration": 7.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "customer-review",
  "name": "Customer Review",
  "about": "A clean customer review video for your brand.",
  "category": "Business",
  "aspect": "1:1",
  "slots": [
   6
  ],
  "transition": "wipe",
  "titles": [
   {
    "text": "CUSTOMER REVIEW",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "meet-the-team",
  "name": "Meet The Team",
  "about": "A clean meet the team video for your brand.",
  "category": "Business",
  "aspect": "16:9",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "bright",
  "titles": [
   {
    "text": "MEET THE TEAM",
    "start": 0.0,
    "duration": 6.9,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 7.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 14.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "behind-the-scenes",
  "name": "Behind The Scenes",
  "about": "A clean behind the scenes video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "spin",
  "filter": "vibrant",
  "titles": [
   {
    "text": "BEHIND THE SCENES",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "how-it-works",
  "name": "How It Works",
  "about": "A clean how it works video for your brand.",
  "category": "Business",
  "aspect": "16:9",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "dramatic",
  "titles": [
   {
    "text": "HOW IT WORKS",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "launch",
  "name": "Launch",
  "about": "A clean launch video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "warm",
  "titles": [
   {
    "text": "LAUNCH",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "faq",
  "name": "FAQ",
  "about": "A clean faq video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "fade",
  "titles": [
   {
    "text": "FAQ",
    "start": 0.0,
    "duration": 4.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 10.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "case-study",
  "name": "Case Study",
  "about": "A clean case study video for your brand.",
  "category": "Business",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "blur",
  "filter": "vintage",
  "titles": [
   {
    "text": "CASE STUDY",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "webinar",
  "name": "Webinar",
  "about": "A clean webinar video for your brand.",
  "category": "Business",
  "aspect": "1:1",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "cool",
  "motion": "pop-in",
  "titles": [
   {
    "text": "WEBINAR",
    "start": 0.0,
    "duration": 5.15,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.35,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 10.6,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 15.85,
    "duration": 5.05,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "store-tour",
  "name": "Store Tour",
  "about": "A clean store tour video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "sunset",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "STORE TOUR",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
)json",
R"json(     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "price-drop",
  "name": "Price Drop",
  "about": "A clean price drop video for your brand.",
  "category": "Business",
  "aspect": "4:5",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "wipe",
  "filter": "cinematic",
  "titles": [
   {
    "text": "PRICE DROP",
    "start": 0.0,
    "duration": 2.15,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ff4d6d",
     "shadow": true,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 2.35,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.6,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 6.85,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "service-explainer",
  "name": "Service Explainer",
  "about": "A clean service explainer video for your brand.",
  "category": "Business",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "fade",
  "filter": "moody",
  "titles": [
   {
    "text": "SERVICE EXPLAINER",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "stats",
  "name": "Stats",
  "about": "A clean stats video for your brand.",
  "category": "Business",
  "aspect": "1:1",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "filter": "bw",
  "titles": [
   {
    "text": "STATS",
    "start": 0.0,
    "duration": 1.77,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.98,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 3.85,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.72,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 7.6,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 9.47,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 11.35,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 8",
    "start": 13.22,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "hiring",
  "name": "Hiring",
  "about": "A clean hiring video for your brand.",
  "category": "Business",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "whip",
  "filter": "bright",
  "motion": "pop-in",
  "titles": [
   {
    "text": "HIRING",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "recipe",
  "name": "Recipe",
  "about": "Calm, personal clips for a recipe story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "slide",
  "filter": "vibrant",
  "titles": [
   {
    "text": "RECIPE",
    "start": 0.0,
    "duration": 3.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 7.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 10.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 14.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 17.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "day-in-my-life",
  "name": "Day in My Life",
  "about": "Calm, personal clips for a day in my life story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "dramatic",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "DAY IN MY LIFE",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "workout",
  "name": "Workout",
  "about": "Calm, personal clips for a workout story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "filter": "warm",
  "titles": [
   {
    "text": "WORKOUT",
    "start": 0.0,
    "duration": 1.19,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.39,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.67,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.96,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 5.24,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 6.53,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 7.81,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "quote-card",
  "name": "Quote Card",
  "about": "A big quote over a calm shot.",
  "category": "Lifestyle",
  "aspect": "4:5",
  "slots": [
   8
  ],
  "filter": "bw",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "“Small steps, every day.”",
    "start": 0.3,
    "duration": 7.4,
    "y": 0.5,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "shadow": true,
     "outline": false,
     "animIn": "fade",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "morning-routine",
  "name": "Morning Routine",
  "about": "Calm, personal clips for a morning routine story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "fade",
  "titles": [
   {
    "text": "MORNING ROUTINE",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "night-routine",
  "name": "Night Routine",
  "about": "Calm, personal clips for a night routine story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "filter": "vintage",
  "motion": "pop-in",
  "titles": [
   {
    "text": "NIGHT ROUTINE",
    "start": 0.0,
    "duration": 3.65,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 3.85,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 7.6,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 11.35,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "room-makeover",
  "name": "Room Makeover",
  "about": "Calm, personal clips for a room makeover story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "wipe",
  "filter": "cool",
  "titles": [
   {
    "text": "ROOM MAKEOVER",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "haul",
  "name": "Haul",
  "about": "Calm, personal clips for a haul story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "sunset",
  "titles": [
   {
    "text": "HAUL",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ff4d6d",
     "outline": false,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 9.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 12.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 15.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 7",
    "start": 18.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "outfit-week",
  "name": "Outfit Week",
  "about": "Calm, personal clips for a outfit week story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "spin",
  "filter": "cinematic",
  "motion": "pan-left",
  "titles": [
   {
    "text": "OUTFIT WEEK",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "get-ready",
  "name": "Get Ready With Me",
  "about": "Calm, personal clips for a get ready with me story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "moody",
  "motion": "pan-right",
  "titles": [
   {
    "text": "GET READY WITH ME",
    "start": 0.0,
    "duration": 1.19,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.39,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.67,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.96,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 5.24,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 6.53,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 7",
    "start": 7.81,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "self-care",
  "name": "Self Care",
  "about": "Calm, personal clips for a self care story.",
  "category": "Lifestyle",
  "aspect": "4:5",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "bw",
  "titles": [
   {
    "text": "SELF CARE",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "book-recs",
  "name": "Book Recs",
  "about": "Calm, personal clips for a book recs story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "bright",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "BOOK RECS",
    "start": 0.0,
    "duration": 4.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 10.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "plant-care",
  "name": "Plant Care",
  "about": "Calm, personal clips for a plant care story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "filter": "vibrant",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "PLANT CARE",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "budget-week",
  "name": "Budget Week",
  "about": "Calm, personal clips for a budget week story.",
  "category": "Lifestyle",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "dramatic",
  "titles": [
   {
    "text": "BUDGET WEEK",
    "start": 0.0,
    "duration": 2.52,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.73,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 5.35,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 7.97,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 10.6,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 6",
    "start": 13.22,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 7",
    "start": 15.85,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 18.48,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "how-to",
  "name": "How To",
  "about": "Teach one idea fast: how to.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "warm",
  "titles": [
   {
    "text": "HOW TO",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "myth-fact",
  "name": "Myth or Fact",
  "about": "Teach one idea fast: myth or fact.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "wipe",
  "filter": "fade",
  "motion": "pop-in",
  "titles": [
   {
    "text": "MYTH OR FACT",
    "start": 0.0,
    "duration": 4.4,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Follow for more",
    "start": 4.6,
    "duration": 4.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "podcast-quote",
  "name": "Podcast Quote",
  "about": "Teach one idea fast: podcast quote.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "fade",
  "titles": [
   {
    "text": "PODCAST QUOTE",
    "start": 0.0,
    "duration": 0.65,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 0.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 1.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 2.35,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 3.85,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 7",
    "start": 4.6,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 5.35,
    "duration": 0.65,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "explain-60",
  "name": "Explain in 60",
  "about": "Teach one idea fast: explain in 60.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "filter": "cool",
  "titles": [
   {
    "text": "EXPLAIN IN 60",
    "start": 0.0,
    "duration": 3.65,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ff4d6d",
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 3.85,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 7.6,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 11.35,
    "duration": 3.55,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "study-tips",
  "name": "Study Tips",
  "about": "Teach one idea fast: study tips.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "whip",
  "filter": "sunset",
  "motion": "pan-left",
  "titles": [
   {
    "text": "STUDY TIPS",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ffd400",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "word-of-the-day",
  "name": "Word of the Day",
  "about": "Teach one idea fast: word of the day.",
  "category": "Education",
  "aspect": "1:1",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "slide",
  "titles": [
   {
    "text": "WORD OF THE DAY",
    "start": 0.0,
    "duration": 3.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ffd400",
     "outline": false,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 7.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 10.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 14.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 17.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "history-minute",
  "name": "History Minute",
  "about": "Teach one idea fast: history minute.",
  "category": "Education",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "moody",
  "motion": "pop-in",
  "titles": [
   {
    "text": "HISTORY MINUTE",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "science-fact",
  "name": "Science Fact",
  "about": "Teach one idea fast: science fact.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "filter": "bw",
  "titles": [
   {
    "text": "SCIENCE FACT",
    "start": 0.0,
    "duration": 1.02,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "shadow": true,
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.23,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.35,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.48,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 4.6,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 5.72,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 6.85,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 8",
    "start": 7.97,
    "duration": 0.93,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "language-lesson",
  "name": "Language Lesson",
  "about": "Teach one idea fast: language lesson.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "bright",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "LANGUAGE LESSON",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "quiz",
  "name": "Quiz",
  "about": "Teach one idea fast: quiz.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "titles": [
   {
    "text": "QUIZ",
    "start": 0.0,
    "duration": 4.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 5.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 10.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "book-summary",
  "name": "Book Summary",
  "about": "Teach one idea fast: book summary.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "wipe",
  "filter": "dramatic",
  "titles": [
   {
    "text": "BOOK SUMMARY",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "math-trick",
  "name": "Math Trick",
  "about": "Teach one idea fast: math trick.",
  "category": "Education",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "warm",
  "motion": "pop-in",
  "titles": [
   {
    "text": "MATH TRICK",
    "start": 0.0,
    "duration": 6.9,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#4dd4ff",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 7.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 14.1,
    "duration": 6.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "lecture-clip",
  "name": "Lecture Clip",
  "about": "Teach one idea fast: lecture clip.",
  "category": "Education",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "spin",
  "titles": [
   {
    "text": "LECTURE CLIP",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "city-guide",
  "name": "City Guide",
  "about": "Show the trip: city guide in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "vintage",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "CITY GUIDE",
    "start": 0.0,
    "duration": 1.7,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.9,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.7,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.5,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 7.3,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "travel-montage",
  "name": "Travel Montage",
  "about": "Show the trip: travel montage in a few shots.",
  "category": "Travel",
  "aspect": "16:9",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "cool",
  "motion": "pan-left",
  "titles": [
   {
    "text": "TRAVEL MONTAGE",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#ffd400",
     "shadow": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "hidden-gems",
  "name": "Hidden Gems",
  "about": "Show the trip: hidden gems in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "sunset",
  "motion": "pan-right",
  "titles": [
   {
    "text": "HIDDEN GEMS",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ffd400",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 9.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   },
   {
    "text": "Part 5",
    "start": 12.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "packing-list",
  "name": "Packing List",
  "about": "Show the trip: packing list in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "blur",
  "filter": "cinematic",
  "titles": [
   {
    "text": "PACKING LIST",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "road-trip",
  "name": "Road Trip",
  "about": "Show the trip: road trip in a few shots.",
  "category": "Travel",
  "aspect": "16:9",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "moody",
  "titles": [
   {
    "text": "ROAD TRIP",
    "start": 0.0,
    "duration": 10.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "outline": false,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 10.6,
    "duration": 10.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "hotel-tour",
  "name": "Hotel Tour",
  "about": "Show the trip: hotel tour in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "bw",
  "titles": [
   {
    "text": "HOTEL TOUR",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "travel-budget",
  "name": "Travel Budget",
  "about": "Show the trip: travel budget in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "wipe",
  "motion": "pan-left",
  "titles": [
   {
    "text": "TRAVEL BUDGET",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "postcard",
  "name": "Postcard",
  "about": "Show the trip: postcard in a few shots.",
  "category": "Travel",
  "aspect": "4:5",
  "slots": [
   6
  ],
  "transition": "fade",
  "titles": [
   {
    "text": "POSTCARD",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#4dd4ff",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "food-tour",
  "name": "Food Tour",
  "about": "Show the trip: food tour in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "filter": "dramatic",
  "titles": [
   {
    "text": "FOOD TOUR",
    "start": 0.0,
    "duration": 1.77,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.98,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 3.85,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.72,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 7.6,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 9.47,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 11.35,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 8",
    "start": 13.22,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "bucket-list",
  "name": "Bucket List",
  "about": "Show the trip: bucket list in a few shots.",
  "category": "Travel",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "whip",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "BUCKET LIST",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "recipe-steps",
  "name": "Recipe Steps",
  "about": "Tasty shots for a recipe steps video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "slide",
  "filter": "fade",
  "titles": [
   {
    "text": "RECIPE STEPS",
    "start": 0.0,
    "duration": 10.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ff4d6d",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 10.6,
    "duration": 10.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "3-ingredients",
  "name": "3 Ingredients",
  "about": "Tasty shots for a 3 ingredients video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "vintage",
  "motion": "pan-left",
  "titles": [
   {
    "text": "3 INGREDIENTS",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "what-i-eat",
  "name": "What I Eat in a Day",
  "about": "Tasty shots for a what i eat in a day video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "filter": "cool",
  "titles": [
   {
    "text": "WHAT I EAT IN A DAY",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 6.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 7.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "restaurant-review",
  "name": "Restaurant Review",
  "about": "Tasty shots for a restaurant review video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "sunset",
  "motion": "pop-in",
  "titles": [
   {
    "text": "RESTAURANT REVIEW",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "shadow": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
)json",
R"json(    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "coffee-recipe",
  "name": "Coffee Recipe",
  "about": "Tasty shots for a coffee recipe video.",
  "category": "Food",
  "aspect": "4:5",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "filter": "cinematic",
  "motion": "zoom-in",
  "titles": [
   {
    "text": "COFFEE RECIPE",
    "start": 0.0,
    "duration": 1.77,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "shadow": true,
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 1.98,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 3.85,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.72,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 5",
    "start": 7.6,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 6",
    "start": 9.47,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 11.35,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 13.22,
    "duration": 1.68,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "meal-prep",
  "name": "Meal Prep",
  "about": "Tasty shots for a meal prep video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "wipe",
  "filter": "moody",
  "titles": [
   {
    "text": "MEAL PREP",
    "start": 0.0,
    "duration": 1.4,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 1.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.1,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 4.6,
    "duration": 1.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "taste-test",
  "name": "Taste Test",
  "about": "Tasty shots for a taste test video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "bw",
  "titles": [
   {
    "text": "TASTE TEST",
    "start": 0.0,
    "duration": 2.52,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "outline": false,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.73,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 5.35,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 7.97,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 10.6,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 13.22,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 7",
    "start": 15.85,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 8",
    "start": 18.48,
    "duration": 2.42,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "words"
    }
   }
  ]
 },
 {
  "key": "baking",
  "name": "Baking",
  "about": "Tasty shots for a baking video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "spin",
  "filter": "bright",
  "titles": [
   {
    "text": "BAKING",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "pop",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "menu-highlight",
  "name": "Menu Highlight",
  "about": "Tasty shots for a menu highlight video.",
  "category": "Food",
  "aspect": "1:1",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "vibrant",
  "titles": [
   {
    "text": "MENU HIGHLIGHT",
    "start": 0.0,
    "duration": 1.7,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 1.9,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 3.7,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 5.5,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 5",
    "start": 7.3,
    "duration": 1.6,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "cooking-hack",
  "name": "Cooking Hack",
  "about": "Tasty shots for a cooking hack video.",
  "category": "Food",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "slide",
  "filter": "dramatic",
  "titles": [
   {
    "text": "COOKING HACK",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ff4d6d",
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "uppercase": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "workout-circuit",
  "name": "Workout Circuit",
  "about": "Energy and reps: workout circuit.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "warm",
  "titles": [
   {
    "text": "WORKOUT CIRCUIT",
    "start": 0.0,
    "duration": 4.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 10.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "transformation",
  "name": "Transformation",
  "about": "Energy and reps: transformation.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "blur",
  "motion": "pan-left",
  "titles": [
   {
    "text": "TRANSFORMATION",
    "start": 0.0,
    "duration": 1.1,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.3,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.5,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.7,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 4.9,
    "duration": 1.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "form-check",
  "name": "Form Check",
  "about": "Energy and reps: form check.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "zoom",
  "filter": "vintage",
  "titles": [
   {
    "text": "FORM CHECK",
    "start": 0.0,
    "duration": 4.1,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#ffd400",
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 4.3,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#4dd4ff",
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 8.5,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 12.7,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 16.9,
    "duration": 4.0,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "gym-day",
  "name": "Gym Day",
  "about": "Energy and reps: gym day.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "flash",
  "filter": "cool",
  "titles": [
   {
    "text": "GYM DAY",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "uppercase": true,
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "5-min-abs",
  "name": "5-Minute Abs",
  "about": "Energy and reps: 5-minute abs.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "wipe",
  "filter": "sunset",
  "titles": [
   {
    "text": "5-MINUTE ABS",
    "start": 0.0,
    "duration": 1.19,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 1.39,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ff4d6d",
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.67,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 3.96,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 5",
    "start": 5.24,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 6.53,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 7.81,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "run-recap",
  "name": "Run Recap",
  "about": "Energy and reps: run recap.",
  "category": "Fitness",
  "aspect": "4:5",
  "slots": [
   6
  ],
  "transition": "fade",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "RUN RECAP",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "animIn": "bounce"
    }
   }
  ]
 },
 {
  "key": "yoga-flow",
  "name": "Yoga Flow",
  "about": "Energy and reps: yoga flow.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "spin",
  "filter": "moody",
  "titles": [
   {
    "text": "YOGA FLOW",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "shadow": true,
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "color": "#ffd400",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 6.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 9.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 12.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "protein-meals",
  "name": "Protein Meals",
  "about": "Energy and reps: protein meals.",
  "category": "Fitness",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "whip",
  "filter": "bw",
  "titles": [
   {
    "text": "PROTEIN MEALS",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#4dd4ff",
     "outline": false,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "best-plays",
  "name": "Best Plays",
  "about": "Big moments for best plays.",
  "category": "Gaming",
  "aspect": "16:9",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "slide",
  "filter": "bright",
  "motion": "pop-in",
  "titles": [
   {
    "text": "BEST PLAYS",
    "start": 0.0,
    "duration": 3.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "color": "#4dd4ff",
     "outline": false,
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.05,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 7.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 4",
    "start": 10.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 14.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 6",
    "start": 17.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   }
  ]
 },
 {
  "key": "clutch",
  "name": "Clutch",
  "about": "Big moments for clutch.",
  "category": "Gaming",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "dissolve",
  "filter": "vibrant",
  "titles": [
   {
    "text": "CLUTCH",
    "start": 0.0,
    "duration": 2.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Follow for more",
    "start": 3.1,
    "duration": 2.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.055,
     "color": "#ff4d6d",
     "shadow": true,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "game-review",
  "name": "Game Review",
  "about": "Big moments for game review.",
  "category": "Gaming",
  "aspect": "16:9",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "blur",
  "motion": "zoom-out",
  "titles": [
   {
    "text": "GAME REVIEW",
    "start": 0.0,
    "duration": 1.19,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#ff4d6d",
     "shadow": true,
     "uppercase": true,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 2",
    "start": 1.39,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.06,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 2.67,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 4",
    "start": 3.96,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 5",
    "start": 5.24,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 6.53,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 7",
    "start": 7.81,
    "duration": 1.09,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "tips-tricks",
  "name": "Tips & Tricks",
  "about": "Big moments for tips & tricks.",
  "category": "Gaming",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "zoom",
  "filter": "warm",
  "titles": [
   {
    "text": "TIPS & TRICKS",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "rise",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.065,
     "color": "#ffd400",
     "animIn": "words"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   }
  ]
 },
 {
  "key": "stream-highlights",
  "name": "Stream Highlights",
  "about": "Big moments for stream highlights.",
  "category": "Gaming",
  "aspect": "16:9",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "flash",
  "filter": "fade",
  "motion": "pan-right",
  "titles": [
   {
    "text": "STREAM HIGHLIGHTS",
    "start": 0.0,
    "duration": 2.04,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "words"
    }
   },
   {
    "text": "Part 2",
    "start": 2.24,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.05,
     "color": "#4dd4ff",
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 3",
    "start": 4.39,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 6.53,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 5",
    "start": 8.67,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 6",
    "start": 10.81,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 12.96,
    "duration": 1.94,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   }
  ]
 },
 {
  "key": "setup-tour",
  "name": "Setup Tour",
  "about": "Big moments for setup tour.",
  "category": "Gaming",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "wipe",
  "filter": "vintage",
  "titles": [
   {
    "text": "SETUP TOUR",
    "start": 0.0,
    "duration": 0.76,
    "y": 0.18,
    "style": {
     "font": "bangers",
     "size": 0.08,
     "color": "#4dd4ff",
     "uppercase": true,
     "animIn": "typewriter"
    }
   },
   {
    "text": "Part 2",
    "start": 0.96,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.055,
     "outline": false,
     "shadow": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 1.81,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 4",
    "start": 2.67,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 5",
    "start": 3.53,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 4.39,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 7",
    "start": 5.24,
    "duration": 0.76,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "wedding-highlights",
  "name": "Wedding Highlights",
  "about": "Remember the day: wedding highlights.",
  "category": "Events",
  "aspect": "16:9",
  "slots": [
   3.5,
   3.5,
   3.5,
   3.5,
   3.5,
   3.5
  ],
  "transition": "fade",
  "filter": "cool",
  "titles": [
   {
    "text": "WEDDING HIGHLIGHTS",
    "start": 0.0,
    "duration": 3.4,
    "y": 0.18,
    "style": {
     "font": "pacifico",
     "size": 0.08,
     "outline": false,
     "shadow": true,
     "uppercase": true,
     "animIn": "zoom",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 3.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "anton",
     "size": 0.06,
     "color": "#ff4d6d",
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 3",
    "start": 7.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 4",
    "start": 10.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 14.1,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 6",
    "start": 17.6,
    "duration": 3.3,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "birthday",
  "name": "Birthday",
  "about": "Remember the day: birthday.",
  "category": "Events",
  "aspect": "9:16",
  "slots": [
   6
  ],
  "transition": "spin",
  "filter": "sunset",
  "titles": [
   {
    "text": "BIRTHDAY",
    "start": 0.0,
    "duration": 0.9,
    "y": 0.18,
    "style": {
     "font": "anton",
     "size": 0.08,
     "color": "#ff4d6d",
     "uppercase": true,
     "animIn": "bounce"
    }
   },
   {
    "text": "Part 2",
    "start": 1.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bebas",
     "size": 0.065,
     "color": "#7CFF6B",
     "background": "#000000",
     "animIn": "drop"
    }
   },
   {
    "text": "Part 3",
    "start": 2.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 3.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 5",
    "start": 4.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 6",
    "start": 5.1,
    "duration": 0.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "event-recap",
  "name": "Event Recap",
  "about": "Remember the day: event recap.",
  "category": "Events",
  "aspect": "16:9",
  "slots": [
   1.5,
   1.5,
   1.5,
   1.5,
   1.5,
   1.5
  ],
  "transition": "whip",
  "filter": "cinematic",
  "motion": "pan-left",
  "titles": [
   {
    "text": "EVENT RECAP",
    "start": 0.0,
    "duration": 2.15,
    "y": 0.18,
    "style": {
     "font": "bebas",
     "size": 0.08,
     "color": "#7CFF6B",
     "background": "#000000",
     "uppercase": true,
     "animIn": "drop"
    }
   },
   {
    "text": "Part 2",
    "start": 2.35,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "inter-black",
     "size": 0.05,
     "color": "#ffd400",
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.6,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 4",
    "start": 6.85,
    "duration": 2.05,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "save-the-date",
  "name": "Save the Date",
  "about": "Remember the day: save the date.",
  "category": "Events",
  "aspect": "4:5",
  "slots": [
   6
  ],
  "transition": "slide",
  "motion": "pan-right",
  "titles": [
   {
    "text": "SAVE THE DATE",
    "start": 0.0,
    "duration": 1.9,
    "y": 0.18,
    "style": {
     "font": "inter-black",
     "size": 0.08,
     "color": "#ffd400",
     "uppercase": true,
     "animIn": "pop",
     "animOut": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 2.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "inter",
     "size": 0.055,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 3",
    "start": 4.1,
    "duration": 1.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   }
  ]
 },
 {
  "key": "graduation",
  "name": "Graduation",
  "about": "Remember the day: graduation.",
  "category": "Events",
  "aspect": "9:16",
  "slots": [
   2.5,
   2.5,
   2.5,
   2.5,
   2.5,
   2.5
  ],
  "transition": "dissolve",
  "filter": "bw",
  "titles": [
   {
    "text": "GRADUATION",
    "start": 0.0,
    "duration": 4.9,
    "y": 0.18,
    "style": {
     "font": "inter",
     "size": 0.08,
     "color": "#4dd4ff",
     "shadow": true,
     "uppercase": true,
     "animIn": "fade"
    }
   },
   {
    "text": "Part 2",
    "start": 5.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "bangers",
     "size": 0.06,
     "animIn": "slide"
    }
   },
   {
    "text": "Part 3",
    "start": 10.1,
    "duration": 4.8,
    "y": 0.82,
    "style": {
     "font": "pacifico",
     "size": 0.065,
     "color": "#ff4d6d",
     "outline": false,
     "animIn": "rise",
     "animOut": "fade"
    }
   }
  ]
 },
 {
  "key": "year-in-review",
  "name": "Year in Review",
  "about": "Twelve months, one clip each.",
  "category": "Events",
  "aspect": "9:16",
  "slots": [
   3,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   2.0,
   3
  ],
  "transition": "dissolve",
  "filter": "vintage",
  "motion": "pan-right",
  "titles": [
   {
    "text": "2026 IN REVIEW",
    "start": 0,
    "duration": 3,
    "y": 0.2,
    "style": {
     "font": "bebas",
     "size": 0.09,
     "uppercase": true,
     "animIn": "rise"
    }
   },
   {
    "text": "January",
    "start": 3.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "February",
    "start": 5.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "March",
    "start": 7.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "April",
    "start": 9.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "May",
    "start": 11.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "June",
    "start": 13.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "July",
    "start": 15.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "August",
    "start": 17.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "September",
    "start": 19.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "October",
    "start": 21.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "November",
    "start": 23.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "December",
    "start": 25.1,
    "duration": 1.8,
    "y": 0.85,
    "style": {
     "font": "bebas",
     "size": 0.06,
     "animIn": "slide",
     "animOut": "fade"
    }
   },
   {
    "text": "Here's to next year",
    "start": 27.2,
    "duration": 2.8,
    "y": 0.5,
    "style": {
     "font": "pacifico",
     "size": 0.06,
     "animIn": "fade"
    }
   }
  ]
 }
])json",
};

}  // namespace builtin_templates_detail

// Gives the whole document as one string. An entry has a key, name, about, category, aspect, slots
// and titles, while transition, filter and motion are left out where the template has none. Title
// times run over the slot lengths added up: in "top-5" the slots begin at 0, 3, 6, 9 and 12, and
// the titles "#5" to "#1" start 0.2 into each. In "year-in-review" the opening slot of 3 and
// twelve of 2 put the last slot at 27, and its title runs from 27.2 to 30. Changing a slot means
// shifting the later titles as well.
const std::string& builtin_templates_text() {
    // Built on the first call, and the language guarantees that this happens once even when
    // several threads arrive together. The pieces are compile-time constants, so the function also
    // works when it is called while other statics are still being set up.
    static const std::string text = [] {
        // Starts empty and grows with each append. The extra allocations on the way happen only
        // once per run, since the result is kept.
        std::string out;
        // Appends in array order and adds no separator, because the line breaks and indentation
        // are part of the literals. The first piece, for instance, stops just after a title's
        // "style": { and the second goes on with its "font" line. When the document is edited or
        // cut elsewhere, each piece must begin exactly where the one before it ends: a lost or
        // doubled character at a seam changes the JSON. A piece must not contain the sequence that
        // closes its raw literal either.
        for (std::string_view p : builtin_templates_detail::pieces) out += p;
        return out;
    }();
    // Returned by reference, so no caller pays for a copy of this long text. It stays valid until
    // the program's statics are destroyed.
    return text;
}

}  // namespace core

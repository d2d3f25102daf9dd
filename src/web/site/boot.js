// The first thing a visit runs, inline in the page so that it waits for no download: chooses the
// frame, paints the splash art on the skin's colour, moves to a newer installed version at the
// start of a visit, and loads this version's loader. PAGE (written in by the site maker) names
// this version's files.
(function () {
  "use strict";
  var PAGE = @PAGE@;
  var boot = window.twBoot = {page: PAGE};
  var quiet = new URLSearchParams(location.search).get("log") !== "1";
  // The console stays quiet unless the address asks for the log (?log=1).
  boot.log = function (text) { if (!quiet) console.log(text); };
  boot.scope = new URL("./", location.href).href;
  boot.cacheName = "tintwell:" + boot.scope + ":" + PAGE.version;
  var $ = function (id) { return document.getElementById(id); };
  var frameBox = $("frame"), canvas = $("canvas");

  // The image set the game draws for a frame this many pixels across (768 design units): the
  // engine's own rule (densityForFrame in src/engine/Resources.cpp), which the page must apply
  // before the program has come, to show the splash art and fetch the files of that set.
  boot.setOf = function (width) {
    var scale = width / 768;
    return scale <= 1.25 ? "1x" : scale <= 2.25 ? "2x" : "3x";
  };

  // The frame is chosen once, in device pixels: the window when it is upright (at least 9:16
  // tall); on a phone or tablet held sideways, the window it will have upright; otherwise a 9:16
  // frame. Its shape and image set stay for the visit, since the screens are laid out for the
  // screen class of the frame they start in: a turn or a resize shows the same frame, one canvas
  // pixel to a screen pixel while the set stays the frame's, scaled down in the middle otherwise.
  function startFrame() {
    var ratio = window.devicePixelRatio || 1, w = innerWidth, h = innerHeight;
    if (w * 16 > h * 9) {
      var sw = screen.width, sh = screen.height;
      if (sw > sh && matchMedia("(pointer: coarse)").matches) {
        // Whatever the browser's bars take from the height now, they take upright too.
        var bars = Math.max(0, sh - h);
        w = sh;
        h = sw - bars;
      }
      if (w * 16 > h * 9) w = h * 9 / 16;
    }
    return {width: Math.max(1, Math.round(w * ratio)), height: Math.max(1, Math.round(h * ratio))};
  }
  boot.frame = startFrame();
  boot.shape = boot.frame.width / boot.frame.height;
  boot.set = boot.setOf(boot.frame.width);
  canvas.width = boot.frame.width;
  canvas.height = boot.frame.height;

  // The frame's box in the window: as large as its shape allows, centred, its edges on device
  // pixels, so that it covers a whole number of them. The canvas's backing store is that many
  // pixels while they draw the frame's image set (the game is told the new size); otherwise it
  // keeps its size and the browser scales it.
  function layout() {
    var ratio = window.devicePixelRatio || 1, w = innerWidth, h = innerHeight;
    var fw = w, fh = h;
    if (Math.abs(w - h * boot.shape) * ratio >= 1) {
      if (w > h * boot.shape) fw = h * boot.shape;
      else fh = w / boot.shape;
    }
    var left = Math.round((w - fw) / 2 * ratio), top = Math.round((h - fh) / 2 * ratio);
    var right = Math.round(((w - fw) / 2 + fw) * ratio), bottom = Math.round(((h - fh) / 2 + fh) * ratio);
    frameBox.style.left = left / ratio + "px";
    frameBox.style.top = top / ratio + "px";
    frameBox.style.width = (right - left) / ratio + "px";
    frameBox.style.height = (bottom - top) / ratio + "px";
    follow(right - left, bottom - top);
  }
  function follow(width, height) {
    if (boot.setOf(width) !== boot.set) return;
    if (width === boot.frame.width && height === boot.frame.height) return;
    boot.frame = {width: width, height: height};
    if (boot.resize) boot.resize(width, height);
    else {
      canvas.width = width;
      canvas.height = height;
    }
  }
  window.addEventListener("resize", layout);
  layout();

  // The page around the frame and the browser's toolbar take the skin's main colour.
  boot.setSurround = function (image) {
    var colour = PAGE.colours[image];
    if (!colour) return;
    document.body.style.background = colour;
    document.querySelector('meta[name="theme-color"]').setAttribute("content", colour);
  };
  boot.storedSkin = function () {
    try {
      var text = localStorage.getItem("tintwell:settings.json");
      var skin = text ? JSON.parse(text).globleSkin : 0;
      return Number.isInteger(skin) && skin >= 0 && skin <= 8 ? skin : 0;
    } catch (e) {
      return 0;
    }
  };
  boot.setSurround("bg_" + (boot.storedSkin() + 1) + ".png");

  // The splash art, as the game shows it, from the first paint on; the game's own splash time
  // counts from the moment it is up.
  var art = $("splash-art");
  $("splash-back").src = PAGE.splashBackground;
  boot.artShown = new Promise(function (resolve) {
    art.onload = art.onerror = function () {
      boot.splashShownAt = performance.now();
      resolve();
    };
  });
  art.src = PAGE.splash[boot.set];

  // A load that fails says why and offers to try again, asking the server anew for the page
  // (a browser may hold on to an old copy of it for a while).
  boot.fail = function (text) {
    $("splash").style.display = "";
    $("bar").style.display = "none";
    var note = $("note");
    note.textContent = text;
    var again = document.createElement("button");
    again.textContent = "Try again";
    again.addEventListener("click", function () {
      fetch(boot.scope, {cache: "reload"}).catch(function () {}).then(function () {
        location.reload();
      });
    });
    note.appendChild(document.createElement("br"));
    note.appendChild(again);
  };

  function load() {
    var script = document.createElement("script");
    script.src = PAGE.loader;
    script.onerror = function () {
      boot.fail("Tintwell could not load: its loader did not arrive (no network?)");
    };
    document.body.appendChild(script);
  }

  // A newer version that the service worker has installed in full takes over at the start of a
  // visit, unless a page of this version is open in another tab; the page then loads again from
  // it. Nothing here waits on the network.
  var workers = navigator.serviceWorker;
  if (!workers || !workers.controller) return load();
  workers.getRegistration().then(function (registration) {
    var waiting = registration && registration.waiting;
    if (!waiting) return load();
    var answered = false, channel = new MessageChannel();
    var answer = function (yes) {
      if (answered) return;
      answered = true;
      if (!yes) return load();
      boot.log("a newer version takes over");
      var reload = function () { location.reload(); };
      waiting.addEventListener("statechange", function () {
        if (waiting.state === "activated") reload();
      });
      setTimeout(reload, 3000);
    };
    channel.port1.onmessage = function (e) { answer(e.data === "taken-over"); };
    waiting.postMessage("take-over", [channel.port2]);
    setTimeout(function () { answer(false); }, 1000);
  }, load);
})();

// Starts Tintwell on this page: lays the canvas out at the device's pixel size, fetches the code
// and the files the first screens need (with a progress bar), starts the game, and fetches the
// rest behind it once the menu takes taps. Also: the browser's Back as the game's Back, the
// colour around the frame, the end of the game, and the service worker for offline play.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var note = document.getElementById("note");
  var ASSETS = "/assets/";

  // The canvas fills the window in portrait; a window wider than 9:16 gets a 9:16 frame in its
  // middle. Sizes are whole device pixels, so the game sees the screen's real pixels.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(window.innerWidth * ratio));
    var h = Math.max(1, Math.round(window.innerHeight * ratio));
    if (w * 16 > h * 9) w = Math.max(1, Math.round(h * 9 / 16));
    canvas.style.width = w / ratio + "px";
    canvas.style.height = h / ratio + "px";
    canvas.style.left = (window.innerWidth - w / ratio) / 2 + "px";
    return {width: w, height: h};
  }
  // Registered before the game's own listener, so the game reads the new size.
  window.addEventListener("resize", layout);
  var frame = layout();

  // No long-press menu, no scrolling or zooming over the game.
  ["contextmenu", "selectstart", "dragstart", "gesturestart"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, {passive: false});
  document.addEventListener("dblclick", function (e) { e.preventDefault(); });

  function fail(text) {
    loading.style.display = "";
    note.textContent = text;
  }
  window.addEventListener("error", function (e) { console.error("page error: " + e.message); });

  // The image set the game uses for this frame width (768 design units across).
  function imageSet(sets, width) {
    var scale = width / 768, name = scale <= 1.25 ? "1x" : scale <= 2.25 ? "2x" : "3x";
    return sets.indexOf(name) >= 0 ? name : "1x";
  }

  // The skin in the stored settings, so that its background comes with the first screens.
  function storedSkin() {
    try {
      var text = window.localStorage.getItem("tintwell:settings.json");
      var skin = text ? JSON.parse(text).globleSkin : 0;
      return Number.isInteger(skin) && skin >= 0 && skin <= 8 ? skin : 0;
    } catch (e) {
      return 0;
    }
  }

  var progress = {total: 1, done: 0};
  function advance(bytes) {
    progress.done += bytes;
    fill.style.width = Math.min(100, 100 * progress.done / progress.total) + "%";
  }

  function fetchBytes(url, counted) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ": " + response.status);
      if (!response.body || !response.body.getReader)
        return response.arrayBuffer().then(function (b) {
          if (counted) advance(b.byteLength);
          return new Uint8Array(b);
        });
      var reader = response.body.getReader(), parts = [], length = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(length), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all;
          }
          parts.push(step.value);
          length += step.value.length;
          if (counted) advance(step.value.length);
          return pump();
        });
      }
      return pump();
    });
  }

  function start(list) {
    var version = list.version;
    var set = imageSet(list.sets || ["1x"], frame.width);
    var skinImage = "bg_" + (storedSkin() + 1) + ".png";
    // name → {url, path in the game's file system, size, first}
    var files = {}, heads = [];
    list.files.forEach(function (f) {
      if (f.head && set !== "1x") heads.push(f);
      // Images come in one set per pixel density; the page takes only its own.
      if (f.set && f.set !== set) return;
      files[f.name] = {
        url: "assets/" + (f.set && f.set !== "1x" ? f.set + "/" : "") +
             encodeURIComponent(f.name) + "?v=" + version,
        path: ASSETS + (f.set && f.set !== "1x" ? f.set + "/" : "") + f.name,
        size: f.size,
        first: f.first || f.name === skinImage
      };
    });
    var names = Object.keys(files);
    var first = names.filter(function (n) { return files[n].first; });
    var rest = names.filter(function (n) { return !files[n].first; });
    var pending = {};
    rest.forEach(function (n) { pending[n] = true; });

    progress.total = list.program + first.reduce(function (s, n) { return s + files[n].size; }, 0);
    var code = fetchBytes("tintwell.js?v=" + version, true);
    var wasm = fetchBytes("tintwell.wasm?v=" + version, true);
    var firstData = Promise.all(first.map(function (n) { return fetchBytes(files[n].url, true); }));
    // On a visit after the first, the files are in this build's offline copy. The browser sends
    // a synchronous request (a file needed before it came behind) past the service worker,
    // straight to the network, so those are read from handles on the copy's entries instead.
    // The handles come in while the game starts; the first screens need none of them.
    var stored = {};
    if (window.caches && window.isSecureContext)
      caches.has("tintwell-" + version).then(function (has) {
        if (!has) return;
        return caches.open("tintwell-" + version).then(function (cache) {
          return Promise.all(rest.map(function (n) {
            return cache.match(files[n].url).then(function (r) { return r && r.blob(); })
              .then(function (blob) { if (blob && pending[n]) stored[n] = blob; });
          }));
        });
      }).catch(function (e) { console.log("offline copy unreadable: " + e.message); });

    function writeAsset(name, bytes) {
      var f = files[name];
      FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf("/")));
      FS.writeFile(f.path, bytes);
      delete pending[name];
      delete stored[name];
    }

    Promise.all([code, wasm, firstData]).then(function (loaded) {
      var Module = window.Module = {
        canvas: canvas,
        wasmBinary: loaded[1].buffer,
        print: function (text) { console.log(text); },
        printErr: function (text) { console.log(text); },
        onAbort: function (what) { fail("Tintwell stopped: " + what); },
        preRun: [function () {
          FS.mkdirTree(ASSETS);
          // Sizes come from the 1x files' headers; the pictures from this set's own files.
          heads.forEach(function (f) {
            var b = atob(f.head), bytes = new Uint8Array(b.length);
            for (var i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);
            FS.writeFile(ASSETS + f.name, bytes);
          });
          first.forEach(function (n, i) { writeAsset(n, loaded[2][i]); });
          loaded[2] = null; // the file system holds its own copy
        }],
        postRun: [function () {
          Module.twReady = true;
          loading.style.display = "none";
        }],
        // The rest waits until the menu answers taps, so that a visit has downloaded no more
        // than the first screens' files by then (one that ends at the splash has not paid for
        // the whole game). A file needed earlier is fetched on the spot (twFetchNow).
        twMenuTakesTaps: function () {
          if (Module.twMenuTookTapsAt) return;
          Module.twMenuTookTapsAt = Date.now(); // for the figures: the bytes until this moment
          fetchRest();
        },
        twPending: function (name) { return pending[name] === true; },
        twFetchNow: function (name) {
          if (!pending[name]) return false;
          var url = stored[name] ? URL.createObjectURL(stored[name]) : files[name].url;
          var xhr = new XMLHttpRequest();
          xhr.open("GET", url, false);
          xhr.overrideMimeType("text/plain; charset=x-user-defined");
          try { xhr.send(null); } catch (e) { return false; }
          finally { if (stored[name]) URL.revokeObjectURL(url); }
          if (xhr.status !== 200) return false;
          var text = xhr.responseText, bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
          writeAsset(name, bytes);
          return true;
        },
        twSetSurround: setSurround,
        twQuit: quit
      };
      function arrived(name, bytes) {
        if (!pending[name]) return;
        writeAsset(name, bytes);
        Module.ccall("tw_asset_arrived", null, ["string"], [name]);
      }
      // Four at a time, in the list's order (the next screens' files come first).
      function fetchRest() {
        var queue = rest.slice();
        var running = 4;
        function next() {
          while (queue.length && !pending[queue[0]]) queue.shift();
          if (!queue.length) {
            if (--running === 0) keepForOffline();
            return;
          }
          var name = queue.shift();
          return fetchBytes(files[name].url, false).then(function (bytes) {
            arrived(name, bytes);
          }, function (e) {
            console.log("cannot fetch " + name + ": " + e.message);
          }).then(next);
        }
        for (var i = 0; i < 4; ++i) next();
      }
      // Everything this page used, kept for the next visit in the service worker's cache (named
      // after the build, as the worker names it). The bytes are already here: a first visit
      // fetched them before the worker took over, and asking for them again would download the
      // whole game twice.
      function release() {
        // The page no longer needs its own copy of the code.
        loaded[0] = loaded[1] = null;
        delete Module.wasmBinary;
      }
      function keepForOffline() {
        if (!("serviceWorker" in navigator) || !window.isSecureContext || !window.caches)
          return release();
        var kept = [["tintwell.js?v=" + version, loaded[0], "text/javascript"],
                    ["tintwell.wasm?v=" + version, loaded[1], "application/wasm"]];
        names.forEach(function (n) {
          if (!pending[n]) kept.push([files[n].url, files[n].path, ""]);
        });
        // The icons a home screen and the tab show are downloaded last, for the copy only.
        ["icons/tintwell-192.png", "icons/tintwell-512.png", "icons/tintwell-64.png"]
          .forEach(function (url) { kept.push([url, null, ""]); });
        caches.open("tintwell-" + version).then(function (cache) {
          return kept.reduce(function (done, k) {
            return done.then(function () { return cache.match(k[0]); }).then(function (hit) {
              if (hit) return;
              if (k[1] === null) return cache.add(k[0]);
              var bytes = typeof k[1] === "string" ? FS.readFile(k[1]) : k[1];
              var headers = k[2] ? {"Content-Type": k[2]} : {};
              return cache.put(k[0], new Response(bytes, {headers: headers}));
            });
          }, Promise.resolve());
        }).catch(function (e) {
          console.log("no offline copy: " + e.message);
        }).then(release);
      }
      var script = document.createElement("script");
      script.src = URL.createObjectURL(new Blob([loaded[0]], {type: "text/javascript"}));
      document.body.appendChild(script);
    }).catch(function (e) {
      fail("Tintwell could not load: " + e.message);
    });
  }

  // The page's surround takes the main colour of the skin's background image.
  function setSurround(image) {
    var bytes;
    try { bytes = FS.readFile(ASSETS + image); } catch (e) { return; }
    var url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
    var img = new Image();
    img.onload = function () {
      var c = document.createElement("canvas");
      c.width = c.height = 1;
      var g = c.getContext("2d");
      g.drawImage(img, 0, 0, 1, 1);
      var d = g.getImageData(0, 0, 1, 1).data;
      var colour = "rgb(" + d[0] + "," + d[1] + "," + d[2] + ")";
      document.body.style.background = colour;
      var meta = document.querySelector('meta[name="theme-color"]');
      if (meta) meta.setAttribute("content", colour);
      URL.revokeObjectURL(url);
    };
    img.src = url;
  }

  // The browser's Back is the game's Back key: the page keeps one history entry of its own
  // above the page, and puts it back each time Back takes it.
  history.pushState({tintwell: true}, "");
  window.addEventListener("popstate", function () {
    history.pushState({tintwell: true}, "");
    if (window.Module && window.Module._tw_back) window.Module._tw_back();
  });

  // The quit prompt's Yes: leave for where the player came from; with nowhere to go back to,
  // the page says the game has ended and offers to play again.
  function quit() {
    canvas.style.display = "none";
    loading.style.display = "";
    fill.parentNode.style.display = "none";
    note.textContent = "Tintwell has ended.";
    var again = document.createElement("button");
    again.textContent = "Play again";
    again.addEventListener("click", function () { location.reload(); });
    note.appendChild(document.createElement("br"));
    note.appendChild(again);
    history.go(-2);
  }

  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.log("no offline copy: " + e.message);
    });

  fetch("files.json", {cache: "no-cache"}).then(function (r) {
    if (!r.ok) throw new Error("files.json: " + r.status);
    return r.json();
  }).then(start).catch(function (e) { fail("Tintwell could not load: " + e.message); });
})();

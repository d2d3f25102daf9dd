// How a version's files are named and checked, the same for the page's loader and the service
// worker (the site maker writes this file into both).

// A hashed address's hash (and the extension after it).
var HASHED = /\.([0-9a-f]{16})(\.[^./]*)?$/;

// The folder of a file's image set under "assets/": none for the 1x set and for other files.
function setFolder(f) {
  return f.set && f.set !== "1x" ? f.set + "/" : "";
}

// A file's address: its name with its content hash before the extension.
function address(f) {
  var name = encodeURIComponent(f.name), dot = name.lastIndexOf(".");
  return "assets/" + setFolder(f) + (dot < 0
    ? name + "." + f.hash : name.slice(0, dot) + "." + f.hash + name.slice(dot));
}

// The hash an address names for these bytes: the first 16 hex digits of their SHA-256.
function hashOf(bytes) {
  return crypto.subtle.digest("SHA-256", bytes).then(function (d) {
    return Array.prototype.map.call(new Uint8Array(d).slice(0, 8), function (b) {
      return (b < 16 ? "0" : "") + b.toString(16);
    }).join("");
  });
}

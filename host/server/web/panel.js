// The page of a served panel: the windows' pictures as the server pushes
// them, mouse actions sent back to it, host values, the log and the flight.
"use strict";

const windowsArea = document.getElementById("windows");
const canvases = new Map();  // window index -> canvas
let zoom = 1;
let drawing = Promise.resolve();  // pictures are drawn in the order they came

async function post(path, body) {
  const response = await fetch(path, {method: "POST", headers: {"Content-Type": "application/json"},
                                      body: JSON.stringify(body)});
  const answer = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(answer.error || response.statusText);
  return answer;
}

// The point of a mouse event in the window's design units.
function pointIn(canvas, event) {
  const box = canvas.getBoundingClientRect();
  return {x: (event.clientX - box.left) * canvas.width / box.width,
          y: (event.clientY - box.top) * canvas.height / box.height};
}

function sendMouse(index, canvas, event, action, extra = {}) {
  const point = pointIn(canvas, event);
  return post("/mouse", {window: index, x: point.x, y: point.y, action, ...extra}).catch(showError);
}

function showError(error) {
  document.getElementById("token-message").textContent = error.message;
}

function handleMouse(index, canvas) {
  let held = false;
  let dragInFlight = false;
  let hoverInFlight = false;
  canvas.addEventListener("mousedown", event => {
    held = true;
    sendMouse(index, canvas, event, "click");
  });
  window.addEventListener("mouseup", () => { held = false; });
  canvas.addEventListener("mousemove", async event => {
    if (held && !dragInFlight) {
      dragInFlight = true;
      await sendMouse(index, canvas, event, "drag");
      dragInFlight = false;
    }
    if (hoverInFlight) return;
    hoverInFlight = true;
    const point = pointIn(canvas, event);
    const response = await fetch(`/hover?window=${index}&x=${point.x}&y=${point.y}`).catch(() => null);
    hoverInFlight = false;
    if (!response || !response.ok) return;
    const hover = await response.json();
    canvas.style.cursor = hover.css;
    canvas.title = hover.tooltip ? `${hover.gauge}: ${hover.tooltip_name || "tooltip " + hover.tooltip}` : hover.gauge;
    canvas.dataset.cursor = hover.css;
  });
  canvas.addEventListener("wheel", event => {
    event.preventDefault();
    sendMouse(index, canvas, event, "wheel", {notches: Math.max(1, Math.round(Math.abs(event.deltaY) / 100))});
  }, {passive: false});
}

function showWindows(windows) {
  const buttons = document.getElementById("window-buttons");
  buttons.replaceChildren();
  for (const described of windows) {
    if (!described.drawable) continue;
    let canvas = canvases.get(described.index);
    if (!canvas) {
      const section = document.createElement("div");
      section.className = "window";
      section.dataset.window = described.index;
      const title = document.createElement("h3");
      title.textContent = described.name;
      const frame = document.createElement("div");
      frame.className = "frame";
      canvas = document.createElement("canvas");
      canvas.width = described.width;
      canvas.height = described.height;
      canvas.dataset.window = described.index;
      frame.append(canvas);
      section.append(title, frame);
      windowsArea.append(section);
      canvases.set(described.index, canvas);
      handleMouse(described.index, canvas);
    }
    canvas.closest(".window").hidden = !described.shown;
    const button = document.createElement("button");
    button.textContent = described.name;
    button.className = described.shown ? "shown" : "";
    button.dataset.window = described.index;
    button.addEventListener("click", () => post("/show", {window: described.index, shown: !described.shown}).catch(showError));
    buttons.append(button);
  }
  applyZoom();
}

function applyZoom() {
  for (const canvas of canvases.values()) {
    canvas.style.transform = `scale(${zoom})`;
    canvas.parentElement.style.width = `${canvas.width * zoom}px`;
    canvas.parentElement.style.height = `${canvas.height * zoom}px`;
  }
}

function drawPicture(change) {
  const bytes = Uint8Array.from(atob(change.png), c => c.charCodeAt(0));
  const decoded = createImageBitmap(new Blob([bytes], {type: "image/png"}));
  drawing = drawing.then(async () => {
    const canvas = canvases.get(change.window);
    if (!canvas) return;
    canvas.getContext("2d").drawImage(await decoded, change.x, change.y);
    canvas.dataset.pictures = Number(canvas.dataset.pictures || 0) + 1;
  });
}

const clickClip = new Audio("/click.wav");

function addLog(entry) {
  const log = document.getElementById("log");
  const line = document.createElement("li");
  line.className = entry.kind;
  line.textContent = `${entry.kind}: ${entry.text}`;
  log.append(line);
  while (log.children.length > 500) log.firstChild.remove();
  log.scrollTop = log.scrollHeight;
  if (entry.kind === "sound" && entry.text.startsWith("IDirectSoundBuffer::Play")) {
    clickClip.currentTime = 0;
    clickClip.play().catch(() => {});  // a page may play sound only after a first click
  }
}

function showTokens(groups) {
  const area = document.getElementById("tokens");
  area.replaceChildren();
  for (const [gauge, tokens] of Object.entries(groups)) {
    const group = document.createElement("details");
    const summary = document.createElement("summary");
    summary.textContent = gauge;
    group.append(summary);
    for (const token of tokens) {
      const row = document.createElement("div");
      row.className = "token";
      const label = document.createElement("label");
      label.textContent = `${token.token} ${token.name}`;
      label.title = token.unit;
      const input = document.createElement("input");
      input.value = token.value;
      input.dataset.token = token.token;
      input.type = "text";
      input.addEventListener("change", () => {
        post("/token", {token: token.token, value: input.value})
          .then(() => { document.getElementById("token-message").textContent = ""; })
          .catch(showError);
      });
      row.append(label, input);
      group.append(row);
    }
    area.append(group);
  }
}

function showFlight(flight) {
  if (!flight) return;
  document.getElementById("flight").hidden = false;
  const seek = document.getElementById("seek");
  seek.max = flight.duration;
  if (document.activeElement !== seek) seek.value = flight.time;
  document.getElementById("flight-time").textContent = `${flight.time.toFixed(1)} / ${flight.duration} s`;
  const play = document.getElementById("play");
  play.textContent = flight.playing ? "Pause" : "Play";
  play.dataset.playing = flight.playing;
}

// The link with FlightGear, when the panel follows one.
function showLink(link) {
  if (!link) return;
  const line = document.getElementById("link");
  line.hidden = false;
  line.dataset.state = link.state;
  const counts = `${link.packets} packets, ${link.skipped} skipped`;
  line.textContent =
    link.state === "waiting" ? `FlightGear: waiting for its packets on UDP port ${link.port}` :
    link.state === "silent" ? `FlightGear: the link is silent (no packet for ${Math.round(link.seconds_since_last)} s; ${counts})` :
    `FlightGear: live (${counts})`;
}

document.getElementById("zoom").addEventListener("change", event => {
  zoom = Number(event.target.value);
  applyZoom();
});
document.getElementById("play").addEventListener("click", event => {
  post("/flight", {action: event.target.dataset.playing === "true" ? "pause" : "play"}).then(showFlight).catch(showError);
});
document.getElementById("seek").addEventListener("change", event => {
  post("/flight", {action: "seek", time: Number(event.target.value)}).then(showFlight).catch(showError);
});

fetch("/state").then(response => response.json()).then(state => {
  showTokens(state.tokens);
  showFlight(state.flight);
  showLink(state.link);
});

// The push channel: a WebSocket whose every message is one event a line,
// starting with the windows and their whole pictures. When it closes, the
// page opens it again and starts over from whole pictures.
const shows = {
  windows: event => showWindows(event.windows),
  picture: drawPicture,
  log: addLog,
  flight: event => showFlight(event.flight),
  link: event => showLink(event.link),
};

function listen() {
  const status = document.getElementById("status");
  const channel = new WebSocket(`ws://${location.host}/events`);
  channel.addEventListener("open", () => { status.textContent = "live"; });
  channel.addEventListener("message", message => {
    for (const line of message.data.split("\n")) {
      if (!line) continue;
      const event = JSON.parse(line);
      shows[event.event]?.(event);
    }
  });
  channel.addEventListener("close", () => {
    status.textContent = "reconnecting";
    setTimeout(listen, 1000);
  });
}
listen();

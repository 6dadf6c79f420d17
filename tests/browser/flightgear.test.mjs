// The served page following FlightGear, without FlightGear: the captured
// packets sent to `gaugehost serve --flightgear` over loopback UDP, a TCP
// socket standing for FlightGear's property server, and the page in headless
// Chromium saying whether the link is live or silent.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {readFileSync, mkdtempSync} from "node:fs";
import {createSocket} from "node:dgram";
import {createServer} from "node:net";
import {tmpdir} from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const root = path.resolve(import.meta.dirname, "../..");
const build = process.env.GAUGEHOST_BUILD || path.join(root, "build/native");
const packets = readFileSync(path.join(root, "tests/fixture/flightgear_packets.txt"), "utf8").trim().split("\n");
const avionicsSwitch = {x: 280, y: 485};  // Avionics_Switch at 265, 470, 30 wide

let server;
let address;
let browser;
let port;
let sender;
let sending;
let propertyServer;
let received = "";

// A UDP port whose next one takes the property server's TCP connections.
async function listenPair() {
  for (;;) {
    propertyServer = createServer(connection => connection.on("data", data => { received += data; }));
    await new Promise(resolve => propertyServer.listen(0, "127.0.0.1", resolve));
    const candidate = propertyServer.address().port - 1;
    const probe = createSocket("udp4");
    const free = await new Promise(resolve => {
      probe.once("error", () => resolve(false));
      probe.bind(candidate, "127.0.0.1", () => resolve(true));
    });
    probe.close();
    if (free && candidate > 0) return candidate;
    propertyServer.close();
  }
}

before(async () => {
  port = await listenPair();
  const folder = mkdtempSync(path.join(tmpdir(), "flightgear-browser-"));
  server = spawn(path.join(build, "bin/gaugehost"),
                 ["serve", path.join(root, "examples/panel.cfg"), "--port", "0", "--flightgear", String(port), "--folder", folder],
                 {stdio: ["ignore", "pipe", "inherit"]});
  address = await new Promise((resolve, reject) => {
    server.stdout.on("data", data => {
      const found = /http:\/\/[^/]+\//.exec(String(data));
      if (found) resolve(found[0]);
    });
    server.on("exit", code => reject(new Error(`gaugehost serve stopped with ${code}`)));
  });
  sender = createSocket("udp4");
  browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", args: ["--no-sandbox"]});
});

after(async () => {
  clearInterval(sending);
  await browser?.close();
  server?.kill();
  sender?.close();
  propertyServer?.close();
});

async function linkSays(page, words) {
  await page.waitForFunction(words => document.getElementById("link").textContent.includes(words), {timeout: 15000}, words);
}

test("the page follows FlightGear's packets, sends a click back and says when the link falls silent", async () => {
  const page = await browser.newPage();
  await page.setViewport({width: 1950, height: 1000});
  await page.goto(address);
  await page.waitForFunction(() => document.querySelector('canvas[data-window="0"]')?.dataset.pictures > 0);
  await linkSays(page, `waiting for its packets on UDP port ${port}`);

  let next = 0;
  sending = setInterval(() => sender.send(packets[Math.min(next++, 73)] + "\n", port, "127.0.0.1"), 50);
  await linkSays(page, "FlightGear: live");

  const box = await page.$eval('canvas[data-window="0"]', canvas => {
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left, y: rect.top, scale: rect.width / canvas.width};
  });
  await page.mouse.click(box.x + avionicsSwitch.x * box.scale, box.y + avionicsSwitch.y * box.scale);
  const deadline = Date.now() + 10000;
  while (!received.includes("set /controls/switches/master-avionics 0\r\n") && Date.now() < deadline) {
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  assert.match(received, /^data\r\nset \/controls\/switches\/master-avionics 0\r\n$/);
  await page.waitForFunction(() => [...document.querySelectorAll("#log li")].some(
    line => line.textContent.includes("sent to FlightGear: /controls/switches/master-avionics = 0")));

  clearInterval(sending);
  await linkSays(page, "the link is silent");
});
